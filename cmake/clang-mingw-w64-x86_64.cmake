# Cross build of the Windows programs with clang and lld for x86_64-w64-mingw32: the same target as
# cmake/mingw-w64-x86_64.cmake, on Debian's mingw-w64 headers and libraries and the C++ library of
# its GCC (POSIX threads model). Clang writes CodeView debug information and lld PDB files beside
# the modules, which Windows debuggers read.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_SYSROOT /usr/${triple})
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_RC_COMPILER ${triple}-windres)
# llvm-objcopy strips a module's DWARF and keeps the debug directory that names its PDB.
find_program(CMAKE_OBJCOPY NAMES llvm-objcopy-14 llvm-objcopy REQUIRED)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Clang finds GCC's win32-threads C++ headers, or none; the POSIX-threads GCC's are the ones whose
# library has std::thread and std::mutex. Its thread-local variables are emulated (GCC's way), and
# its threads come from winpthreads.
file(GLOB gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${triple}/*-posix)
list(SORT gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET gcc_dirs 0 gcc_dir)
set(cxx_include ${gcc_dir}/include/c++)
set(CMAKE_CXX_FLAGS_INIT
    "-nostdinc++ -isystem ${cxx_include} -isystem ${cxx_include}/${triple} -isystem ${cxx_include}/backward")
set(CMAKE_C_FLAGS_INIT "-femulated-tls")
string(APPEND CMAKE_CXX_FLAGS_INIT " -femulated-tls")
# The compile flags above reach the link line too, where clang would warn that they are unused.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -L${gcc_dir} -Wno-unused-command-line-argument")
endforeach()
# The libraries every module links: CMake's default for the target, and winpthreads, which GCC's
# driver adds by itself and clang's does not.
foreach(lang C CXX)
  set(CMAKE_${lang}_STANDARD_LIBRARIES
      "-lkernel32 -luser32 -lgdi32 -lwinspool -lshell32 -lole32 -loleaut32 -luuid -lcomdlg32 -ladvapi32 -lpthread"
      CACHE STRING "Libraries linked by default with all C/C++ applications")
endforeach()

# lld cannot link a module without an entry point (the sample driver's resource modules): GNU ld
# links those (cmake/resource_module.cmake).
set(TQ_RESOURCE_MODULE_LINKER /usr/bin/${triple}-ld)
