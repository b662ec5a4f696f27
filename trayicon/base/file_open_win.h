// Opening and deleting files whose path comes from outside the program (a command line, a Run-key
// value). Such a path may name a named pipe; every open of it tells the pipe's server that it may
// learn who the user is but never act as the user.
#pragma once

#include <windows.h>

#include <string_view>

#include "base/unique_handle_win.h"

namespace tq {

// CreateFileW with no security attributes and no template, limited as above. ATTRIBUTES are the
// file attributes and flags to add.
UniqueFile OpenFileAsIdentified(std::u16string_view path, DWORD access, DWORD share,
                                DWORD disposition, DWORD attributes);

// Deletes the file PATH through a handle opened as above, and as DeleteFileW opens it: without
// following a link, and never a folder. True when it is gone.
bool DeleteFileAsIdentified(std::u16string_view path);

}  // namespace tq
