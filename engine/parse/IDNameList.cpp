/*
 * Maps case-folded names to scroll targets; a position entry owns its TChPosObj, which asks the
 * document for its height only when YPosition is called.
 */
#include "engine/parse/IDNameList.h"

#include "platform/TextCompare.h"

namespace qv {

int TChPosObj::YPosition() const {
    return Document != nullptr ? Document->YForSourcePosition(ChPos) : 0;
}

void TIDNameList::AddObject(std::string_view name, TIDObject* object) {
    TEntry& e = Entries[FoldKey(name)];
    e.Name = std::string(name);
    e.Object = object;
    // Dropping Owned frees a position object this name held before.
    e.Owned.reset();
}

void TIDNameList::AddChPosObject(std::string_view name, std::int32_t position) {
    TEntry& e = Entries[FoldKey(name)];
    e.Name = std::string(name);
    e.Owned = std::make_unique<TChPosObj>(Document, position);
    e.Object = e.Owned.get();
}

TIDObject* TIDNameList::Find(std::string_view name) const {
    auto it = Entries.find(FoldKey(name));
    return it == Entries.end() ? nullptr : it->second.Object;
}

} // namespace qv
