#pragma once
// Targets of "#name" navigation: the objects that can be scrolled to, and the document's
// list from ID or anchor name to such an object.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

class TIDObject {
public:
    virtual ~TIDObject() = default;
    // The object's top in document coordinates.
    virtual int YPosition() const = 0;
};

// What the document model answers about a bare source position: the top of the line that
// holds the character (0 when the position is not in the document).
class TSourcePositionLocator {
public:
    virtual ~TSourcePositionLocator() = default;
    virtual int YForSourcePosition(std::int32_t position) const = 0;
};

class TChPosObj : public TIDObject {
public:
    TChPosObj(const TSourcePositionLocator* document, std::int32_t position)
        : Document(document), ChPos(position) {}
    int YPosition() const override;
    std::int32_t Position() const { return ChPos; }

private:
    const TSourcePositionLocator* Document;
    std::int32_t ChPos;
};

// Names compare without regard to case. The list owns only the position objects it made;
// every other object belongs to the document.
class TIDNameList {
public:
    explicit TIDNameList(const TSourcePositionLocator* document = nullptr) : Document(document) {}

    // A name already present is replaced (a replaced position object is destroyed).
    void AddObject(std::string_view name, TIDObject* object);
    void AddChPosObject(std::string_view name, std::int32_t position);
    TIDObject* Find(std::string_view name) const;
    void Clear() { Entries.clear(); }
    std::size_t Count() const { return Entries.size(); }

private:
    struct TEntry {
        std::string Name;
        TIDObject* Object = nullptr;
        std::unique_ptr<TChPosObj> Owned;
    };
    const TSourcePositionLocator* Document;
    std::map<std::string, TEntry, std::less<>> Entries; // by folded name
};

} // namespace qv
