#pragma once
// The document model: the root TSectionList and the TSectionBase family (text sections,
// blocks, list items, rules, page breaks), their flows and the records lines are made of.

#include "engine/layout/Block.h"
#include "engine/layout/Cell.h"
#include "engine/layout/FloatingObj.h"
#include "engine/layout/FontObj.h"
#include "engine/layout/IndentManager.h"
#include "engine/layout/InlineList.h"
#include "engine/layout/LayoutTypes.h"
#include "engine/layout/Section.h"
#include "engine/layout/SectionBase.h"
#include "engine/layout/SectionList.h"
#include "engine/layout/SpecialBlocks.h"
#include "engine/layout/Table.h"
#include "engine/layout/TableBlock.h"
