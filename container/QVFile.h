#pragma once
// The content container: named entries, each a raw Deflate stream, appended to the end of
// a file (normally the viewer's own executable) and found through a sorted directory.
//
// File layout, from the start of the file:
//   leading bytes   anything; the container neither describes nor touches them
//   entry data      one raw Deflate stream per entry, in the order they were added
//   directory       one raw Deflate stream (below)
//   trailer         the last 11 bytes: directory offset (int32), Version (int32), "QVF"
// Integers are little-endian. Offsets are absolute file positions.
//
// Directory, inflated: header text length (int32), header text, entry count (int32), then
// per entry: name length, name, title length, title, offset (all lengths int32; strings
// are 8-bit text without terminator). Records are sorted by name under the desktop's
// case-insensitive word order (platform/TextCompare.h), which is what lets a reader
// binary-search them.

#include "platform/Component.h"
#include "platform/Exception.h"
#include "platform/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

class TRawInflater;

class EQVFileError : public Exception {
public:
    using Exception::Exception;
};

struct TQVFileRecord {
    std::string Name;
    std::string Text;
    std::int32_t Offset = 0;
};

class TQVFile : public TComponent {
public:
    static constexpr std::int32_t kFormatVersion = 100;
    static constexpr std::size_t kTrailerSize = 11;
    // Default bounds on inflated sizes. Far above any real topic, picture or directory,
    // yet low enough that a few hundred bytes of hostile Deflate data cannot take the
    // machine's memory.
    static constexpr std::size_t kDefaultMaxEntrySize = std::size_t{512} << 20;
    static constexpr std::size_t kDefaultMaxDirectorySize = std::size_t{128} << 20;

    explicit TQVFile(TComponent* owner = nullptr);
    ~TQVFile() override;

    // Mode 0 reads an existing file; 1 appends a new container to a file (creating it if
    // need be); -1 creates or truncates. Never raises; false on any failure.
    bool Open(const std::string& fileName, std::int16_t mode);
    // In write mode writes the directory and trailer first (and raises if that fails).
    void Close();

    bool EntryExists(std::string_view name) const { return LookupOffset(name) >= 0; }
    std::int32_t FindOffset(std::string_view name) const;
    std::int32_t FindIndex(std::string_view name) const;
    std::int32_t LookupOffset(std::string_view name) const;

    // Every read returns the one shared Buffer, positioned at 0 and valid until the next
    // read. A missing or damaged entry yields an empty Buffer. Null in write mode.
    TMemoryStream* ReadEntryAt(std::int32_t offset);
    TMemoryStream* ReadEntry(std::string_view name);
    // Whether the last read came back empty because the entry inflates to more than
    // MaxEntrySize (rather than because it is missing, empty or damaged).
    bool LastReadTooLarge() const { return lastReadTooLarge_; }

    int EntryCount() const { return static_cast<int>(entries_.size()); }
    std::string EntryName(int index) const;
    std::string EntryText(int index) const;
    std::string EntryTextByName(std::string_view name) const;
    const std::vector<TQVFileRecord>& Entries() const { return entries_; }

    // Write mode: appends one entry as a raw Deflate stream at the end of the file.
    // Raises EQVFileError outside write mode, for a name already added (names are
    // compared as lookups compare them) and when the file would outgrow 32-bit offsets.
    void AddEntry(const std::string& name, const std::string& text,
                  std::span<const std::uint8_t> data);
    void AddEntry(const std::string& name, const std::string& text, std::string_view data) {
        AddEntry(name, text,
                 std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
    }
    // Sorts the directory and appends it and the trailer. Run by Close in write mode.
    void WriteDirectory();

    std::int16_t Mode() const { return mode_; }
    std::int32_t Version() const { return version_; }
    void SetVersion(std::int32_t version) { version_ = version; }
    const std::string& HeaderText() const { return headerText_; }
    void SetHeaderText(const std::string& text) { headerText_ = text; }
    TMemoryStream& Buffer() { return buffer_; }
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& FileName() const { return fileName_; }

    std::size_t MaxEntrySize() const { return maxEntrySize_; }
    void SetMaxEntrySize(std::size_t bytes) { maxEntrySize_ = bytes; }
    std::size_t MaxDirectorySize() const { return maxDirectorySize_; }
    void SetMaxDirectorySize(std::size_t bytes) { maxDirectorySize_ = bytes; }
    int CompressionLevel() const { return compressionLevel_; }
    void SetCompressionLevel(int level) { compressionLevel_ = level; }

private:
    bool ReadTrailer();
    void ReadDirectory(std::int32_t offset);
    bool InflateAt(std::int64_t offset, std::size_t limit);
    void BuildNameIndex();
    std::int32_t BinarySearch(std::string_view name) const;
    void CloseHandle();
    void AppendToFile(std::span<const std::uint8_t> bytes);

    std::int16_t mode_ = 0;
    std::int32_t version_ = kFormatVersion;
    std::string headerText_;
    std::string fileName_;
    int fd_ = -1;
    std::int64_t fileSize_ = 0;
    TMemoryStream buffer_;
    std::vector<TQVFileRecord> entries_;
    // Case-folded name -> index of its first record, built when a directory is read, so
    // names resolve whatever order another tool wrote the directory in.
    std::unordered_map<std::string, std::int32_t> byFoldedName_;
    bool foldedNamesUnique_ = true;
    std::unique_ptr<TRawInflater> inflater_;
    std::size_t maxEntrySize_ = kDefaultMaxEntrySize;
    std::size_t maxDirectorySize_ = kDefaultMaxDirectorySize;
    int compressionLevel_ = 9;
    bool lastReadTooLarge_ = false;
};

} // namespace qv
