#pragma once
// Rectangles, points and colours as the controls use them.

#include "platform/Colors.h"
#include "platform/Geometry.h"
