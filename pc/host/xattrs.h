// Host backend: the extended attributes of a file being replaced, carried
// over to the new file: the ACL (system.posix_acl_access), the user's own
// attributes and, for root, every other. Only that copy may live here.
#pragma once

#include <string>

// Gives the new file open as `fd` the extended attributes of the old file
// at hostPath, the ACL exactly: one the new file inherited from the
// directory's default ACL and the old one lacks is removed. A
// file system without extended attributes is no error; an attribute the
// process may read but cannot set is one (false, errno set), and then the
// old file must stay. Call it after the new file's mode is set: setting a
// mode rewrites the ACL's mask.
bool CopyExtendedAttributes(const std::string& hostPath, int fd);
