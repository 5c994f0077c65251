/*
 * Reads and writes the container. Open in mode 0 takes a shared lock, checks the 11-byte trailer
 * and inflates the directory into entries_ plus a case-folded name index. Lookups then go through
 * that index or a binary search, and each read inflates one entry into the shared buffer_. Write
 * mode takes an exclusive lock and appends deflated entries at fileSize_. Close then sorts the
 * records and appends the directory and trailer. Reading the directory, reading an entry and
 * writing the directory all use buffer_ as scratch, so each clears it first and leaves it cleared
 * or holding its result.
 */
#include "container/QVFile.h"

#include "container/RawDeflate.h"
#include "platform/TextCompare.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

// Assembles four bytes least significant first, going through uint32 so that bytes 01 02 00 00
// give 0x0201 = 513 and a set top bit in the last byte gives a negative result.
std::int32_t Le32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) |
                                     (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

// Inverse of Le32: 513 is stored as 01 02 00 00.
void PutLe32(std::uint8_t* p, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
    p[2] = static_cast<std::uint8_t>(u >> 16);
    p[3] = static_cast<std::uint8_t>(u >> 24);
}

// Loops because pread may return fewer bytes than asked, retrying on EINTR; end of file (0) or any
// other error gives false. Reads at the given offset without moving the descriptor's file
// position.
bool PreadAll(int fd, void* into, std::size_t count, std::int64_t offset) {
    auto* p = static_cast<std::uint8_t*>(into);
    while (count > 0) {
        const ssize_t n = ::pread(fd, p, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        p += n;
        offset += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

TQVFile::TQVFile(TComponent* owner)
    : TComponent(owner), inflater_(std::make_unique<TRawInflater>()) {}

// Close may raise from WriteDirectory; its cleanup has already run by then, and the catch only
// makes sure the handle is closed.
TQVFile::~TQVFile() {
    try {
        Close();
    } catch (const std::exception&) {
        // A destructor cannot report a failed directory write; Close() does, for
        // callers that want to know.
        CloseHandle();
    }
}

// Any open container is closed first. If writing its directory fails, the state is cleared here
// and the error is not reported.
bool TQVFile::Open(const std::string& fileName, std::int16_t mode) {
    try {
        Close();
    } catch (const std::exception&) {
        CloseHandle();
        entries_.clear();
        buffer_.Clear();
    }
    bool ok = false;
    try {
        if (mode == 0) {
            const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                // Readers share the file; a writer holding it excludes them.
                if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
                    ::close(fd);
                } else {
                    fd_ = fd;
                    mode_ = 0;
                    fileName_ = fileName;
                    struct stat st {};
                    // A failed fstat gives size 0, which ReadTrailer rejects because it is smaller
                    // than the trailer.
                    fileSize_ = ::fstat(fd, &st) == 0 ? st.st_size : 0;
                    ok = ReadTrailer();
                }
            }
        } else if (mode == 1 || mode == -1) {
            // Mode 1 keeps the existing bytes (the leading bytes of the layout) and appends after
            // them; -1 empties the file first. Neither reads an existing trailer, so entries_
            // starts empty.
            const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (mode == -1 ? O_TRUNC : 0);
            const int fd = ::open(fileName.c_str(), flags, 0644);
            if (fd >= 0) {
                if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                    ::close(fd);
                } else {
                    fd_ = fd;
                    mode_ = 1;
                    fileName_ = fileName;
                    // The current end is where the first added entry will be written.
                    const off_t end = ::lseek(fd, 0, SEEK_END);
                    fileSize_ = end < 0 ? 0 : end;
                    ok = end >= 0;
                }
            }
        }
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) {
        // A failed open leaves the container closed and empty; nothing to write.
        mode_ = mode_ == 1 ? 0 : mode_;
        CloseHandle();
        entries_.clear();
        byFoldedName_.clear();
        buffer_.Clear();
    }
    return ok;
}

// In write mode the Finally destructor runs on both the normal return and an exception from
// WriteDirectory. The container therefore ends closed either way, while the exception still
// reaches the caller.
void TQVFile::Close() {
    if (mode_ == 1 && fd_ >= 0) {
        // Leave the container closed whether or not the directory could be written.
        struct Finally {
            TQVFile* self;
            ~Finally() {
                self->CloseHandle();
                self->entries_.clear();
                self->byFoldedName_.clear();
                self->buffer_.Clear();
                self->mode_ = 0;
            }
        } finally{this};
        WriteDirectory();
        return;
    }
    CloseHandle();
    entries_.clear();
    byFoldedName_.clear();
    foldedNamesUnique_ = true;
    buffer_.Clear();
}

// Closes only the descriptor; records, index and buffer are left for the caller to clear.
void TQVFile::CloseHandle() {
    if (fd_ >= 0) {
        ::close(fd_); // also releases the lock
        fd_ = -1;
    }
    fileSize_ = 0;
}

// The trailer is the last 11 bytes: directory offset at 0, version at 4, and "QVF" at 8 to 10. A
// directory offset that is not positive opens the container with no entries. Read errors raised
// from ReadDirectory end here as a failed open.
bool TQVFile::ReadTrailer() {
    try {
        if (fileSize_ < static_cast<std::int64_t>(kTrailerSize)) {
            return false;
        }
        std::uint8_t trailer[kTrailerSize];
        if (!PreadAll(fd_, trailer, kTrailerSize, fileSize_ - kTrailerSize)) {
            return false;
        }
        if (std::memcmp(trailer + 8, "QVF", 3) != 0) {
            return false;
        }
        const std::int32_t directoryOffset = Le32(trailer);
        version_ = Le32(trailer + 4);
        buffer_.Clear();
        if (directoryOffset > 0) {
            ReadDirectory(directoryOffset);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TQVFile::ReadDirectory(std::int32_t offset) {
    entries_.clear();
    byFoldedName_.clear();
    buffer_.Clear();
    // A directory that fails to inflate or exceeds maxDirectorySize_ leaves buffer_ empty. What
    // happens then depends on how the reads below treat an empty stream.
    if (!InflateAt(offset, maxDirectorySize_)) {
        buffer_.Clear();
    }
    buffer_.SetPosition(0);
    const std::int32_t headerLength = buffer_.ReadInt32();
    // A negative header length raises EReadError, which ReadTrailer turns into a failed Open.
    if (headerLength < 0) {
        throw EReadError("Stream read error");
    }
    headerText_ = buffer_.ReadString(static_cast<std::size_t>(headerLength));
    const std::int32_t count = buffer_.ReadInt32();
    // Records are read until the count is reached or the data ends; an incomplete record
    // is dropped and the ones before it stay. The count is never trusted for allocation.
    for (std::int32_t i = 0; i < count; ++i) {
        try {
            TQVFileRecord record;
            const std::int32_t nameLength = buffer_.ReadInt32();
            if (nameLength < 0) {
                break;
            }
            record.Name = buffer_.ReadString(static_cast<std::size_t>(nameLength));
            const std::int32_t textLength = buffer_.ReadInt32();
            if (textLength < 0) {
                break;
            }
            record.Text = buffer_.ReadString(static_cast<std::size_t>(textLength));
            record.Offset = buffer_.ReadInt32();
            entries_.push_back(std::move(record));
        } catch (const EReadError&) {
            break;
        }
    }
    // Records are kept in directory order, which BinarySearch assumes is the sorted order.
    buffer_.Clear();
    BuildNameIndex();
}

// emplace keeps the first record for each folded key. Any later record with the same key clears
// foldedNamesUnique_, which sends FindIndex to binary search first.
void TQVFile::BuildNameIndex() {
    byFoldedName_.clear();
    byFoldedName_.reserve(entries_.size());
    foldedNamesUnique_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const bool inserted =
            byFoldedName_.emplace(FoldKey(entries_[i].Name), static_cast<std::int32_t>(i)).second;
        foldedNamesUnique_ = foldedNamesUnique_ && inserted;
    }
}

// The source lambda hands the inflater consecutive file bytes from the offset, never past
// fileSize_. It returns 0 at end of file or on a read error, which ends the inflater's input.
// Inflated bytes go straight into buffer_'s storage, up to the limit.
bool TQVFile::InflateAt(std::int64_t offset, std::size_t limit) {
    if (fd_ < 0 || offset < 0 || offset >= fileSize_) {
        return false;
    }
    std::int64_t position = offset;
    const int fd = fd_;
    const std::int64_t size = fileSize_;
    auto source = [fd, size, &position](std::span<std::uint8_t> into) -> std::size_t {
        if (position >= size) {
            return 0;
        }
        const std::size_t want =
            static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(into.size()),
                                                            size - position));
        ssize_t n;
        do {
            n = ::pread(fd, into.data(), want, static_cast<off_t>(position));
        } while (n < 0 && errno == EINTR);
        if (n <= 0) {
            return 0;
        }
        position += n;
        return static_cast<std::size_t>(n);
    };
    return inflater_->Inflate(source, buffer_.Storage(), limit);
}

// A negative offset (a name not found) returns the buffer empty, not null. lastReadTooLarge_ is
// set only when inflating failed and the inflater reports that the limit was passed.
TMemoryStream* TQVFile::ReadEntryAt(std::int32_t offset) {
    buffer_.Clear();
    lastReadTooLarge_ = false;
    if (mode_ == 1) {
        return nullptr;
    }
    if (offset >= 0) {
        try {
            if (!InflateAt(offset, maxEntrySize_)) {
                lastReadTooLarge_ = inflater_->Exceeded();
                buffer_.Clear();
            }
        } catch (const std::exception&) {
            buffer_.Clear();
        }
    }
    buffer_.SetPosition(0);
    return &buffer_;
}

TMemoryStream* TQVFile::ReadEntry(std::string_view name) {
    buffer_.Clear();
    if (mode_ == 1) {
        return nullptr;
    }
    // An unknown name gives FindOffset -1, so the caller gets an empty buffer.
    return ReadEntryAt(FindOffset(name));
}

// Depends on entries_ being sorted by CompareTextLocale, as WriteDirectory sorts them. Computing
// middle as low + (high - low) / 2 cannot overflow; with 5 entries the first probe is index 2.
std::int32_t TQVFile::BinarySearch(std::string_view name) const {
    std::int32_t low = 0;
    std::int32_t high = static_cast<std::int32_t>(entries_.size()) - 1;
    while (low <= high) {
        const std::int32_t middle = low + (high - low) / 2;
        const int c = CompareTextLocale(entries_[static_cast<std::size_t>(middle)].Name, name);
        if (c == 0) {
            return middle;
        }
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return -1;
}

// Three paths: with unique folded names, a single hash lookup. Otherwise a binary search for an
// exact match first, then the index, which gives the first record with that folded key. With no
// index (write mode), only the binary search.
std::int32_t TQVFile::FindIndex(std::string_view name) const {
    if (entries_.empty()) {
        return -1;
    }
    const bool indexed = !byFoldedName_.empty();
    // With unique names the index gives what a binary search of a well-sorted directory
    // gives, and also finds names that a differently sorted directory would hide.
    if (indexed && foldedNamesUnique_) {
        auto it = byFoldedName_.find(FoldKey(name));
        return it == byFoldedName_.end() ? -1 : it->second;
    }
    const std::int32_t found = BinarySearch(name);
    if (found >= 0 || !indexed) {
        return found;
    }
    auto it = byFoldedName_.find(FoldKey(name));
    return it == byFoldedName_.end() ? -1 : it->second;
}

std::int32_t TQVFile::FindOffset(std::string_view name) const {
    const std::int32_t index = FindIndex(name);
    return index < 0 ? -1 : entries_[static_cast<std::size_t>(index)].Offset;
}

// In write mode entries_ is in insertion order and has no index, so names are compared one by one.
// AddEntry's duplicate check therefore costs one pass over the entries added so far.
std::int32_t TQVFile::LookupOffset(std::string_view name) const {
    if (mode_ != 1) {
        return FindOffset(name);
    }
    for (const auto& record : entries_) {
        if (CompareTextLocale(record.Name, name) == 0) {
            return record.Offset;
        }
    }
    return -1;
}

// Out-of-range indexes, including FindIndex's -1 used by EntryTextByName, give an empty string.
std::string TQVFile::EntryName(int index) const {
    if (index < 0 || index >= EntryCount()) {
        return {};
    }
    return entries_[static_cast<std::size_t>(index)].Name;
}

std::string TQVFile::EntryText(int index) const {
    if (index < 0 || index >= EntryCount()) {
        return {};
    }
    return entries_[static_cast<std::size_t>(index)].Text;
}

std::string TQVFile::EntryTextByName(std::string_view name) const {
    return EntryText(FindIndex(name));
}

void TQVFile::AppendToFile(std::span<const std::uint8_t> bytes) {
    // Offsets are stored as int32, so no byte may lie past INT32_MAX.
    if (fileSize_ + static_cast<std::int64_t>(bytes.size()) > INT32_MAX) {
        throw EQVFileError("The container would grow past 2 GB, which its offsets cannot address");
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        // Writes at fileSize_ explicitly and loops over partial writes, retrying on EINTR.
        const ssize_t n = ::pwrite(fd_, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(fileSize_ + static_cast<std::int64_t>(written)));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw EQVFileError(std::string("Cannot write ") + fileName_ + ": " +
                               std::strerror(errno));
        }
        written += static_cast<std::size_t>(n);
    }
    // Advanced only after every byte is written, so a failed write leaves the next offset at the
    // old end.
    fileSize_ += static_cast<std::int64_t>(bytes.size());
}

void TQVFile::AddEntry(const std::string& name, const std::string& text,
                       std::span<const std::uint8_t> data) {
    if (mode_ != 1 || fd_ < 0) {
        throw EQVFileError("File is not open for write access");
    }
    if (LookupOffset(name) >= 0) {
        throw EQVFileError("Duplicate entry name: " + name);
    }
    const std::vector<std::uint8_t> stream = RawDeflate(data, compressionLevel_);
    // The entry's offset is the current end of file, where its stream begins.
    const auto offset = static_cast<std::int32_t>(fileSize_);
    AppendToFile(stream);
    // The record is added only after the write succeeded, so a failed append leaves no record
    // pointing at missing data.
    entries_.push_back(TQVFileRecord{name, text, offset});
}

void TQVFile::WriteDirectory() {
    if (mode_ != 1 || fd_ < 0) {
        throw EQVFileError("File is not open for write access");
    }
    buffer_.Clear();
    buffer_.WriteInt32(static_cast<std::int32_t>(headerText_.size()));
    buffer_.Write(headerText_);
    // Sorting with the same comparison BinarySearch uses is what keeps lookups in a reopened file
    // correct.
    std::sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) {
        return CompareTextLocale(a.Name, b.Name) < 0;
    });
    buffer_.WriteInt32(static_cast<std::int32_t>(entries_.size()));
    for (const auto& record : entries_) {
        buffer_.WriteInt32(static_cast<std::int32_t>(record.Name.size()));
        buffer_.Write(record.Name);
        buffer_.WriteInt32(static_cast<std::int32_t>(record.Text.size()));
        buffer_.Write(record.Text);
        buffer_.WriteInt32(record.Offset);
    }
    // Taken before the append, so it is the position where the directory stream will start.
    const auto directoryOffset = static_cast<std::int32_t>(fileSize_);
    const std::vector<std::uint8_t> stream = RawDeflate(buffer_.Bytes(), compressionLevel_);
    buffer_.Clear();
    std::uint8_t trailer[kTrailerSize];
    PutLe32(trailer, directoryOffset);
    PutLe32(trailer + 4, version_);
    std::memcpy(trailer + 8, "QVF", 3);
    // Directory and trailer go out in one write, so a failure cannot leave a trailer
    // pointing at a directory that is not there.
    std::vector<std::uint8_t> tail(stream);
    tail.insert(tail.end(), trailer, trailer + kTrailerSize);
    AppendToFile(tail);
}

} // namespace qv
