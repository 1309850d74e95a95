// Directory handles: a directory that a walk holds open from the moment it
// enters it, so that what the walk and a replacement in it do there (search,
// open, create, rename) happens in that very directory, whatever its path
// comes to name meanwhile. Paths are ASCIIZ in DOS form and stay what the
// services are given (for messages, and for DOS, which has neither links nor
// other users and works by path alone); on the host a path that lies
// directly in the held directory is taken relative to its handle.
#pragma once

#include <stdint.h>

#include "pc/dos.h"

namespace dos {

typedef int16_t DirectoryHandle;

// Errors of these services that DOS itself never returns: an entry that is
// a link, which is not followed, and a link of another user (neither the
// one running the tool nor root), which is never followed to read what it
// names (that user could point it at anything the tool may read).
enum : uint16_t { ErrorIsLink = 0x7F00, ErrorOthersLink = 0x7F01 };

// Opens the directory `path` names (ending in '\' or ':', or empty for the
// current one) to walk it. It is the user's own choice, so a link to it is
// followed, unless it is another user's.
uint16_t OpenDirectory(const char* path, DirectoryHandle& directory);
// Enters the subdirectory of `parent` that `path` names (parent's path, the
// subdirectory's name and a '\'). Without `followLinks` a name that is a
// link is refused with ErrorIsLink; with it, a link of the user or of root
// is followed and another's refused with ErrorOthersLink.
uint16_t EnterDirectory(DirectoryHandle parent, const char* path, bool followLinks, DirectoryHandle& directory);
void CloseDirectory(DirectoryHandle directory);

// Find first (4Eh) in the directory held, for the last component of
// `pattern` (a path in that directory), only the entries whose names come
// after `after` (ASCIIZ, by character codes; empty: every entry). Find
// next continues it.
uint16_t FindFirstIn(DirectoryHandle directory, const char* pattern, uint8_t attributes, const char* after,
                     SearchRecord& record);
// Whether FindFirstIn hands out the entries in name order: the host holds a
// directory's names sorted; DOS finds them in the directory's own order.
bool SearchesInNameOrder();

// Takes `path`, an entry of `directory`, as the file the walk hands out
// next: examines it without following a link (a link is ErrorIsLink, or
// with `followLinks` followed as EnterDirectory does), and until the next
// call (or ReleaseEntry) opening `path` for reading opens only the file
// examined (a name swapped for a link or another file since is refused with
// ErrorAccessDenied), and the new file of a replacement beside it is
// created, deleted and renamed in `directory` itself.
uint16_t HoldEntry(DirectoryHandle directory, const char* path, bool followLinks);
// No entry is held any more: paths are taken as paths again.
void ReleaseEntry();

}  // namespace dos
