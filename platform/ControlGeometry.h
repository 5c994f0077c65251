#pragma once
// Rectangles, points and colour values of the controls: the platform's shared geometry
// and colour encoding.

#include "platform/Colors.h"
#include "platform/Geometry.h"
