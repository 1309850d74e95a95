// Fuzz support: DOS file handles and directory search over files in memory.
// Stands in for the host's files.cpp and search.cpp (and, with DOS's own
// dirhandle.cpp beside it, for the host's directory handles): a fuzz target
// links this object before the backend's library, so the linker takes these
// definitions and never the host's.
#include "memorydisk.h"

#include <cstring>
#include <map>

#include "pc/dos.h"
#include "pc/replace.h"
#include "pc/host/wildcard.h"

namespace {

struct File {
    // The path's spelling, kept apart from the upper-case map key, so that listings and searches
    // give back the letters a file was created or last renamed with.
    std::string Path;  // as created
    std::string Content;
    bool ReadOnly = false;
};

// One open handle's state. It holds the file's key and no pointer into the map, so a file deleted
// or renamed while open is simply not found at the next read or write.
struct Opened {
    std::string Key;
    uint32_t Position = 0;
    bool Readable = false;
    bool Writable = false;
};

// Handles 0 to 4 are DOS's standard ones and have no entry here, which leaves 5 to 19, fifteen
// files open at once.
constexpr uint16_t FirstOwnHandle = 5;
constexpr uint16_t HandleCount = 20;  // DOS's default job file table

// Keyed by Key(path), so lookups ignore case and the kind of slash, and a walk over the map goes
// in key order. Directories are not stored: one exists only while some file's path runs through
// it.
std::map<std::string, File> files;
// A null pointer marks a free handle; a used one points at the slot of the same index. The first
// five stay null.
Opened* handles[HandleCount];
Opened slots[HandleCount];
std::string standardInput;
size_t inputPosition;
std::string console;
// The largest size_t stands for no limit.
size_t sizeLimit = static_cast<size_t>(-1);

// Folds ASCII letters and slashes one character for one, so a key is as long as its spelled path
// and an offset into one fits the other; FindFirst cuts both at the same place. "." and ".." steps
// are kept; Normalized resolves those.
std::string Key(const char* path) {
    std::string key(path);
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        else if (c == '/') c = '\\';
    return key;
}

// The path as the disk spells it: '/' is DOS's other path separator.
std::string Spelled(const char* path) {
    std::string spelled(path);
    for (char& c : spelled)
        if (c == '/') c = '\\';
    return spelled;
}

// Counts contents alone, recomputed at each write; names and directories take no room.
size_t DiskBytes() {
    size_t total = 0;
    for (const auto& [key, file] : files) total += file.Content.size();
    return total;
}

// Gives null for a standard handle as well as for a closed or out-of-range one, so callers that
// accept standard handles have to test for them separately.
Opened* Handle(uint16_t handle) { return handle < HandleCount ? handles[handle] : nullptr; }

uint16_t Open(const std::string& key, bool readable, bool writable, uint16_t& handle) {
    // Takes the lowest free handle, as DOS does, so a closed number is soon given out again.
    for (uint16_t h = FirstOwnHandle; h < HandleCount; ++h) {
        if (handles[h]) continue;
        slots[h] = Opened{key, 0, readable, writable};
        handles[h] = &slots[h];
        handle = h;
        return dos::ErrorNone;
    }
    return dos::ErrorTooManyFiles;
}

// Shared by the two create calls: with fresh set an existing file is an error, otherwise it is
// emptied but keeps its attribute and spelling. The handle can be written even when the new file
// is created read-only, because WriteFile looks at the handle's mode and not at the file's
// attribute.
uint16_t Create(const char* path, uint8_t attributes, bool fresh, uint16_t& handle) {
    std::string key = Key(path);
    if (key.empty()) return dos::ErrorPathNotFound;
    auto found = files.find(key);
    if (found != files.end()) {
        if (fresh) return dos::ErrorFileExists;
        if (found->second.ReadOnly) return dos::ErrorAccessDenied;
        found->second.Content.clear();
    } else {
        files[key] = File{Spelled(path), "", (attributes & dos::AttrReadOnly) != 0};
    }
    return Open(key, true, true, handle);
}

// The entries of one directory a search walks through, found at its start.
struct Search {
    std::vector<std::pair<std::string, dos::SearchRecord>> Entries;
    size_t Next = 0;
};
// Grows by one for each successful FindFirst and is emptied only by Clear, so an index held in a
// search record stays valid however many searches are interleaved.
std::vector<Search> searches;

uint16_t Continue(dos::SearchRecord& record) {
    uint32_t index;
    // FindFirst left the search's index in the first four reserved bytes. Copying with memcpy
    // avoids any demand on the field's alignment.
    std::memcpy(&index, record.Reserved, sizeof index);
    if (index >= searches.size()) return dos::ErrorNoMoreFiles;
    Search& search = searches[index];
    if (search.Next >= search.Entries.size()) return dos::ErrorNoMoreFiles;
    const dos::SearchRecord& entry = search.Entries[search.Next++].second;
    // Copies only what follows the index; overwriting the first four bytes would lose the search
    // for the next call.
    std::memcpy(record.Reserved + 4, entry.Reserved + 4, sizeof record.Reserved - 4);
    record.Attribute = entry.Attribute;
    record.Time = entry.Time;
    record.Date = entry.Date;
    record.Size = entry.Size;
    std::memcpy(record.Name, entry.Name, sizeof record.Name);
    return dos::ErrorNone;
}

}  // namespace

void memorydisk::Clear(const std::string& input) {
    files.clear();
    // Handles still open are dropped, so one input's leftovers cannot be counted against the next.
    for (auto& handle : handles) handle = nullptr;
    standardInput = input;
    // Must go back to zero together with the new text: ReadFile subtracts it from the text's size,
    // which would wrap if the position were larger.
    inputPosition = 0;
    console.clear();
    searches.clear();
    sizeLimit = static_cast<size_t>(-1);
}

void memorydisk::Put(const std::string& path, const std::string& content, bool readOnly) {
    // Replaces whatever is there, read-only or not, and ignores the size limit, since only
    // WriteFile applies it.
    files[Key(path.c_str())] = File{Spelled(path.c_str()), content, readOnly};
}

bool memorydisk::Get(const std::string& path, std::string& content) {
    auto found = files.find(Key(path.c_str()));
    // A missing file leaves the caller's string as it was.
    if (found == files.end()) return false;
    content = found->second.Content;
    return true;
}

std::vector<std::string> memorydisk::Paths() {
    std::vector<std::string> paths;
    // Map order makes the list the same for the same set of files, so lists taken before and after
    // a run can be compared directly.
    for (const auto& [key, file] : files) paths.push_back(file.Path);
    return paths;
}

unsigned memorydisk::OpenHandles() {
    unsigned open = 0;
    for (uint16_t h = FirstOwnHandle; h < HandleCount; ++h) open += handles[h] != nullptr;
    return open;
}

const std::string& memorydisk::Console() { return console; }

// The limit is for the whole disk, not one file, so a caller adds the sizes of the files already
// there to the room it wants to leave.
void memorydisk::LimitSize(size_t bytes) { sizeLimit = bytes; }

// Resolves a path by its text alone, whether or not its directories exist: "c:/src/./a/../in.pas"
// becomes "C:\SRC\IN.PAS". A ".." with nothing left to remove is dropped, so the result never
// climbs above its start.
std::string memorydisk::Normalized(const std::string& path) {
    std::string key = Key(path.c_str());
    // The root part is "C:\", "C:", "\" or nothing. It is kept out of the steps so that ".."
    // cannot remove it.
    size_t rootLength = key.size() >= 2 && key[1] == ':' ? 2 : 0;
    if (rootLength < key.size() && key[rootLength] == '\\') ++rootLength;
    std::vector<std::string> steps;
    std::string step;
    // Runs one place past the end, so that the last step is taken like those that a backslash
    // ends.
    for (size_t i = rootLength; i <= key.size(); ++i) {
        if (i < key.size() && key[i] != '\\') {
            step += key[i];
            continue;
        }
        if (step == "..") {
            if (!steps.empty()) steps.pop_back();
        } else if (step != "." && !step.empty()) {
            steps.push_back(step);
        }
        step.clear();
    }
    std::string normal = key.substr(0, rootLength);
    for (size_t i = 0; i < steps.size(); ++i) normal += (i ? "\\" : "") + steps[i];
    return normal;
}

// Accepts a path whose every step is a real name: an empty step, "." or ".." refuses it, as does a
// trailing backslash or a colon beyond the drive's. It knows only backslashes, so PutTree converts
// slashes before asking.
bool memorydisk::NamesAFile(const std::string& path, size_t longest) {
    if (path.empty() || path.size() > longest) return false;
    size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    if (path.find(':', start) != std::string::npos) return false;
    if (start < path.size() && path[start] == '\\') ++start;
    std::string step;
    for (size_t i = start; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '\\') {
            step += path[i];
            continue;
        }
        if (step.empty() || step == "." || step == "..") return false;
        step.clear();
    }
    return true;
}

// Puts the usable paths from index first on, a leading '!' marking a read-only file, and records
// the normalized names in the two sets, which hide the disk's own map here. Paths that name no
// file or clash with earlier ones are skipped without a message.
void memorydisk::PutTree(const std::vector<std::string>& paths, size_t first, size_t longest,
                         std::set<std::string>& files, std::set<std::string>& directories) {
    for (size_t i = first; i < paths.size(); ++i) {
        std::string path = paths[i];
        bool readOnly = !path.empty() && path[0] == '!';
        if (readOnly) path.erase(0, 1);
        for (char& c : path)
            if (c == '/') c = '\\';
        if (!NamesAFile(path, longest)) continue;
        std::string normal = Normalized(path);
        // A name cannot be both file and directory: after "A\B", a file "A" is refused here, and
        // after a file "A", the path "A\B" is refused in the loop below.
        bool clash = directories.count(normal) != 0;
        std::vector<std::string> above;
        for (size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', slash + 1)) {
            above.push_back(Normalized(path.substr(0, slash)));
            clash = clash || files.count(above.back()) != 0;
        }
        if (clash) continue;
        // The content's length is the path's index in the list, so files from different entries
        // differ in size and can be told apart.
        Put(path, std::string(i, 'x'), readOnly);
        files.insert(normal);
        directories.insert(above.begin(), above.end());
    }
}

uint16_t dos::OpenFile(const char* path, uint8_t access, uint16_t& handle) {
    std::string key = Key(path);
    auto found = files.find(key);
    if (found == files.end()) return ErrorFileNotFound;
    // The low three bits hold the access mode; the sharing bits above them are ignored.
    switch (access & 0x07) {
    case AccessRead: return Open(key, true, false, handle);
    case AccessWrite:
    case AccessReadWrite:
        if (found->second.ReadOnly) return ErrorAccessDenied;
        return Open(key, (access & 0x07) == AccessReadWrite, true, handle);
    default: return ErrorInvalidAccess;
    }
}

uint16_t dos::CreateFile(const char* path, uint8_t attributes, uint16_t& handle) {
    return Create(path, attributes, false, handle);
}

uint16_t dos::CreateNewFile(const char* path, uint8_t attributes, uint16_t& handle) {
    return Create(path, attributes, true, handle);
}

uint16_t dos::ReadFile(uint16_t handle, void* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    if (handle == 0) {
        size_t left = standardInput.size() - inputPosition;
        done = static_cast<uint16_t>(left < count ? left : count);
        std::memcpy(buffer, standardInput.data() + inputPosition, done);
        inputPosition += done;
        return ErrorNone;
    }
    // The other standard handles read as being at their end: no bytes and no error.
    if (handle < FirstOwnHandle) return ErrorNone;
    Opened* open = Handle(handle);
    if (!open) return ErrorInvalidHandle;
    if (!open->Readable) return ErrorAccessDenied;
    auto found = files.find(open->Key);
    if (found == files.end()) return ErrorNone;  // deleted while open: nothing more to read
    const std::string& content = found->second.Content;
    if (open->Position < content.size()) {
        size_t left = content.size() - open->Position;
        // The smaller of the two is at most count, so the cast loses nothing. At or past the end
        // done stays 0 without an error, which is how DOS reports end of file.
        done = static_cast<uint16_t>(left < count ? left : count);
        std::memcpy(buffer, content.data() + open->Position, done);
        open->Position += done;
    }
    return ErrorNone;
}

uint16_t dos::WriteFile(uint16_t handle, const void* buffer, uint16_t count, uint16_t& done) {
    done = 0;
    if (handle == 1 || handle == 2) {
        // Kept only as far as a target may want to look at it.
        if (console.size() < 65536) console.append(static_cast<const char*>(buffer), count);
        // The whole count is reported even when the text was not kept, so the program never sees a
        // short write on its output.
        done = count;
        return ErrorNone;
    }
    if (handle < FirstOwnHandle) {
        done = count;
        return ErrorNone;
    }
    Opened* open = Handle(handle);
    if (!open) return ErrorInvalidHandle;
    if (!open->Writable) return ErrorAccessDenied;
    auto found = files.find(open->Key);
    if (found == files.end()) return ErrorAccessDenied;
    std::string& content = found->second.Content;
    size_t used = DiskBytes();
    size_t room = used < sizeLimit ? sizeLimit - used : 0;
    // A full disk shows as a short count without an error, as in DOS. With 10 bytes stored and a
    // limit of 14, a write of 8 stores 4 and sets done to 4, so the caller must compare the
    // counts.
    size_t fits = count < room ? count : room;
    // After a seek beyond the end, the gap is filled with zero bytes before the new data.
    if (open->Position > content.size()) content.resize(open->Position);
    content.replace(open->Position, fits, static_cast<const char*>(buffer), fits);
    open->Position += static_cast<uint32_t>(fits);
    done = static_cast<uint16_t>(fits);
    return ErrorNone;
}

uint16_t dos::CloseFile(uint16_t handle) {
    // Closing a standard handle succeeds and changes nothing.
    if (handle < FirstOwnHandle) return handle < HandleCount ? ErrorNone : ErrorInvalidHandle;
    if (!Handle(handle)) return ErrorInvalidHandle;
    handles[handle] = nullptr;
    return ErrorNone;
}

uint16_t dos::DeleteFile(const char* path) {
    auto found = files.find(Key(path));
    if (found == files.end()) return ErrorFileNotFound;
    if (found->second.ReadOnly) return ErrorAccessDenied;
    // Handles open on the file stay open: reads through them then find nothing and writes are
    // refused.
    files.erase(found);
    return ErrorNone;
}

uint16_t dos::RenameFile(const char* from, const char* to) {
    auto source = files.find(Key(from));
    if (source == files.end()) return ErrorFileNotFound;
    std::string target = Key(to);
    if (target.empty()) return ErrorPathNotFound;
    // An existing target is refused, as DOS does, even when it is the source itself under another
    // case. ReplaceFile therefore removes the old target first.
    if (files.count(target)) return ErrorAccessDenied;
    // Copied before the erase, which ends the iterator's life; content and read-only attribute
    // move with it.
    File moved = source->second;
    moved.Path = Spelled(to);
    files.erase(source);
    files[target] = moved;
    return ErrorNone;
}

// Names are never links or devices here: an output is a file or missing.
uint16_t dos::ResolveOutput(const char* path, char* target, uint16_t room, OutputKind& kind) {
    size_t length = std::strlen(path);
    // The room has to hold the terminating zero too; a path that does not fit is refused, not cut.
    if (length + 1 > room) return ErrorPathNotFound;
    std::memcpy(target, path, length + 1);
    kind = files.count(Key(path)) ? OutputKind::File : OutputKind::Missing;
    return ErrorNone;
}

// Goes through the create that refuses an existing name, so a temporary file never empties another
// file.
uint16_t dos::CreateTemporaryFile(const char* path, uint16_t& handle) { return CreateNewFile(path, 0, handle); }

uint16_t dos::OpenOutputDevice(const char* target, uint16_t& handle) { return OpenFile(target, AccessWrite, handle); }

// The memory disk keeps no permissions.
void dos::LimitToSource(uint16_t) {}

// As the host replaces: in one step, a read-only target refused.
uint16_t dos::ReplaceFile(uint16_t handle, const char* temporary, const char* target) {
    // The handle is closed first and stays closed whatever follows. Every check comes before the
    // erase, so a refused replacement leaves both the old target and the temporary file in place.
    if (uint16_t error = CloseFile(handle)) return error;
    auto source = files.find(Key(temporary));
    if (source == files.end()) return ErrorFileNotFound;
    std::string key = Key(target);
    if (key.empty()) return ErrorPathNotFound;
    auto old = files.find(key);
    if (old != files.end()) {
        if (old->second.ReadOnly) return ErrorAccessDenied;
        files.erase(old);
    }
    return RenameFile(temporary, target);
}

// Opens the path afresh at position 0; the handle passed in is neither used nor closed.
uint16_t dos::ReopenForReading(uint16_t, const char* path, uint16_t& handle) {
    return OpenFile(path, AccessRead, handle);
}

uint16_t dos::SeekFile(uint16_t handle, uint8_t origin, int32_t offset, uint32_t& position) {
    Opened* open = Handle(handle);
    if (!open) return handle < FirstOwnHandle ? ErrorNone : ErrorInvalidHandle;
    auto found = files.find(open->Key);
    int64_t size = found == files.end() ? 0 : static_cast<int64_t>(found->second.Content.size());
    // Worked out in 64 bits, so a negative offset cannot wrap: from position 10, an offset of -4
    // gives 6 and one of -11 is refused below. A position past the end is allowed.
    int64_t base = origin == SeekFromStart ? 0 : origin == SeekFromCurrent ? open->Position : size;
    if (origin > SeekFromEnd) return ErrorInvalidAccess;
    int64_t target = base + offset;
    if (target < 0) return ErrorInvalidAccess;
    open->Position = static_cast<uint32_t>(target);
    position = open->Position;
    return ErrorNone;
}

// Every handle is a file: the standard ones stand for redirected streams,
// so no console is ever found.
uint16_t dos::DeviceInformation(uint16_t handle, uint16_t& information) {
    information = 0;
    if (handle >= FirstOwnHandle && !Handle(handle)) return ErrorInvalidHandle;
    return ErrorNone;
}

// The entries of the pattern's directory whose names match, in name order:
// the files there, the directories that some deeper path runs through, and
// in a directory below the root "." and "..".
uint16_t dos::FindFirst(const char* pattern, uint8_t attributes, SearchRecord& record) {
    std::string key = Key(pattern);
    size_t split = key.find_last_of("\\:");
    // Splits after the last backslash or colon, which stays with the directory: "C:\SRC\*.PAS"
    // gives "C:\SRC\" and "*.PAS".
    std::string named = split == std::string::npos ? "" : key.substr(0, split + 1);
    std::string namePattern = key.substr(named.size());
    std::string directory = named.empty() ? named : memorydisk::Normalized(named);
    // Normalized drops the closing backslash except at a root. Without it the prefix "C:\SRC"
    // would also take in "C:\SRCOLD\X".
    if (!directory.empty() && directory.back() != '\\' && directory.back() != ':') directory += '\\';
    std::map<std::string, SearchRecord> found;
    auto add = [&](const std::string& name, const std::string& spelled, uint8_t attribute, uint32_t size) {
        // Twelve characters are the longest 8.3 name with its dot. The empty name comes up when
        // the directory is a bare "C:" and the key goes on with a backslash: such a file lies at
        // the root, not in that directory.
        if (name.empty() || name.size() > 12 || !NameMatches(namePattern, name.c_str())) return;
        if ((attribute & AttrDirectory) && !(attributes & AttrDirectory)) return;
        SearchRecord entry = {};
        entry.Attribute = attribute;
        entry.Size = size;
        entry.Date = (10 << 9) | (1 << 5) | 1;  // 1990-01-01
        std::memcpy(entry.Name, spelled.c_str(), spelled.size() + 1);
        // emplace keeps the first entry of a name, so a directory that many files lie in is listed
        // once.
        found.emplace(name, entry);
    };
    // A relative directory lies on the current drive, below the current
    // directory: a key on a drive of its own (A:x) or from a root (\x) is
    // none of its entries, though the empty prefix would take it.
    bool relative = directory.empty() || (directory[0] != '\\' && !(directory.size() >= 2 && directory[1] == ':'));
    bool belowRoot = false;
    for (const auto& [path, file] : files) {
        if (path.size() <= directory.size() || path.compare(0, directory.size(), directory) != 0) continue;
        if (relative && (path[0] == '\\' || (path.size() >= 2 && path[1] == ':'))) continue;
        belowRoot = belowRoot || !directory.empty();
        std::string rest = path.substr(directory.size());
        size_t below = rest.find('\\');
        if (below != std::string::npos) {
            // The first step of a deeper path is a subdirectory: for "C:\SRC\A\B.PAS" searched in
            // "C:\SRC\", below is 1 and the name is "A".
            add(rest.substr(0, below), file.Path.substr(directory.size(), below), AttrDirectory, 0);
            continue;
        }
        add(rest, file.Path.substr(file.Path.size() - rest.size()), file.ReadOnly ? AttrReadOnly : AttrArchive,
            static_cast<uint32_t>(file.Content.size()));
    }
    bool root = directory.empty() || directory.back() == ':' || directory == "\\" ||
                (directory.size() == 3 && directory[1] == ':');
    // The dot entries need at least one file below the directory, since without one the directory
    // does not exist.
    if (belowRoot && !root) {
        add(".", ".", AttrDirectory, 0);
        add("..", "..", AttrDirectory, 0);
    }
    Search search;
    // The matches are fixed here, so files deleted or created while the search goes on do not
    // change what it returns.
    for (auto& [name, entry] : found) search.Entries.emplace_back(name, entry);
    if (search.Entries.empty()) return ErrorFileNotFound;
    uint32_t index = static_cast<uint32_t>(searches.size());
    searches.push_back(std::move(search));
    std::memcpy(record.Reserved, &index, sizeof index);
    // The first entry is handed out by the same code as the later ones; it relies on the index
    // just stored in the record.
    return Continue(record);
}

uint16_t dos::FindNext(SearchRecord& record) { return Continue(record); }
