#pragma once
// Style properties, the rule store and the conversions the cascade needs.

#include "engine/parse/Colors.h"
#include "engine/parse/FontInfo.h"
#include "engine/parse/Lengths.h"
#include "engine/parse/Properties.h"
#include "engine/parse/StyleList.h"
#include "engine/parse/StyleTypes.h"
