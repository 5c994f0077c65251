#pragma once
// The engine's shared helper classes, gathered for the parser, document model and viewer.

#include "engine/parse/Attributes.h"
#include "engine/parse/EngineSettings.h"
#include "engine/parse/FreeList.h"
#include "engine/parse/IDNameList.h"
#include "engine/parse/ImageCache.h"
#include "engine/parse/IndentManager.h"
#include "engine/parse/MapItem.h"
#include "engine/parse/SelText.h"
#include "engine/parse/Symbols.h"
#include "engine/parse/TextBuffers.h"
#include "engine/parse/UrlHelpers.h"
#include "engine/parse/UrlTarget.h"
