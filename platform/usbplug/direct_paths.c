// Loaded in front of umockdev's preload library: the calls on paths umockdev
// never redirects go straight to the C library.
//
// umockdev's library takes one lock of the whole process for each call on a
// path and holds it across the call. A thread that opened a file on a busy
// disk held every other thread's file calls as long as the disk took, the
// window's too (a second, once). The library redirects /dev, /sys and /proc
// only, and relative paths when the working folder lies there; it hands any
// other absolute path on as it is. Such a call, sent to the C library
// directly, does the same without the wait. Every other call goes on to
// umockdev as before.
#define _GNU_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

// The stat calls of programs built against glibc before 2.33.
int __xstat(int version, const char* path, struct stat* buffer);
int __xstat64(int version, const char* path, struct stat64* buffer);
int __lxstat(int version, const char* path, struct stat* buffer);
int __lxstat64(int version, const char* path, struct stat64* buffer);
int __open_2(const char* path, int flags);
int __open64_2(const char* path, int flags);
char* __realpath_chk(const char* path, char* resolved, size_t length);

static int mayBeRedirected(const char* path)
{
    static const char* const roots[] = {"/dev", "/sys", "/proc"};
    if (!path || path[0] != '/')
        return 1;
    for (size_t i = 0; i < sizeof roots / sizeof roots[0]; ++i) {
        const size_t length = strlen(roots[i]);
        if (strncmp(path, roots[i], length) == 0 && (path[length] == '\0' || path[length] == '/'))
            return 1;
    }
    return 0;
}

static void* cLibrary(void)
{
    static void* handle;
    void* found = __atomic_load_n(&handle, __ATOMIC_ACQUIRE);
    if (!found) {
        found = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
        __atomic_store_n(&handle, found, __ATOMIC_RELEASE);
    }
    return found;
}

// The function that serves a call on path: the C library's own, or the
// next in line (umockdev's). Either, when the other has no such function.
static void* chosen(const char* name, const char* path, void** direct, void** next)
{
    void** slot = mayBeRedirected(path) ? next : direct;
    void* function = __atomic_load_n(slot, __ATOMIC_ACQUIRE);
    if (!function) {
        function = slot == next ? dlsym(RTLD_NEXT, name) : dlsym(cLibrary(), name);
        if (!function)
            function = slot == next ? dlsym(cLibrary(), name) : dlsym(RTLD_NEXT, name);
        __atomic_store_n(slot, function, __ATOMIC_RELEASE);
    }
    return function;
}

#define PASS_ON(type, name, parameters, arguments, path)                                   \
    type name parameters                                                                   \
    {                                                                                      \
        static void* direct;                                                               \
        static void* next;                                                                 \
        type(*function) parameters = (type(*) parameters)chosen(#name, path, &direct, &next); \
        return function arguments;                                                         \
    }

PASS_ON(int, stat, (const char* p, struct stat* b), (p, b), p)
PASS_ON(int, stat64, (const char* p, struct stat64* b), (p, b), p)
PASS_ON(int, lstat, (const char* p, struct stat* b), (p, b), p)
PASS_ON(int, lstat64, (const char* p, struct stat64* b), (p, b), p)
PASS_ON(int, __xstat, (int v, const char* p, struct stat* b), (v, p, b), p)
PASS_ON(int, __xstat64, (int v, const char* p, struct stat64* b), (v, p, b), p)
PASS_ON(int, __lxstat, (int v, const char* p, struct stat* b), (v, p, b), p)
PASS_ON(int, __lxstat64, (int v, const char* p, struct stat64* b), (v, p, b), p)
PASS_ON(int, fstatat, (int d, const char* p, struct stat* b, int f), (d, p, b, f), p)
PASS_ON(int, fstatat64, (int d, const char* p, struct stat64* b, int f), (d, p, b, f), p)
PASS_ON(int, statx, (int d, const char* p, int f, unsigned int m, struct statx* b), (d, p, f, m, b), p)
PASS_ON(int, access, (const char* p, int m), (p, m), p)
PASS_ON(FILE*, fopen, (const char* p, const char* m), (p, m), p)
PASS_ON(FILE*, fopen64, (const char* p, const char* m), (p, m), p)
PASS_ON(DIR*, opendir, (const char* p), (p), p)
PASS_ON(ssize_t, readlink, (const char* p, char* b, size_t n), (p, b, n), p)
PASS_ON(ssize_t, readlinkat, (int d, const char* p, char* b, size_t n), (d, p, b, n), p)
PASS_ON(int, mkdir, (const char* p, mode_t m), (p, m), p)
PASS_ON(int, chmod, (const char* p, mode_t m), (p, m), p)
PASS_ON(int, statfs, (const char* p, struct statfs* b), (p, b), p)
PASS_ON(int, statfs64, (const char* p, struct statfs64* b), (p, b), p)
PASS_ON(char*, realpath, (const char* p, char* r), (p, r), p)
PASS_ON(char*, __realpath_chk, (const char* p, char* r, size_t n), (p, r, n), p)
PASS_ON(char*, canonicalize_file_name, (const char* p), (p), p)
PASS_ON(ssize_t, getxattr, (const char* p, const char* k, void* v, size_t n), (p, k, v, n), p)
PASS_ON(ssize_t, lgetxattr, (const char* p, const char* k, void* v, size_t n), (p, k, v, n), p)
PASS_ON(int, inotify_add_watch, (int d, const char* p, uint32_t m), (d, p, m), p)
PASS_ON(int, __open_2, (const char* p, int f), (p, f), p)
PASS_ON(int, __open64_2, (const char* p, int f), (p, f), p)

// The mode is there when the flags create a file.
static mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(arguments, int) : 0;
}

#define PASS_ON_OPEN(name, parameters, arguments, path)                                           \
    int name parameters                                                                           \
    {                                                                                             \
        static void* direct;                                                                      \
        static void* next;                                                                        \
        va_list rest;                                                                             \
        va_start(rest, f);                                                                        \
        const mode_t m = modeOf(f, rest);                                                         \
        va_end(rest);                                                                             \
        int(*function) parameters = (int(*) parameters)chosen(#name, path, &direct, &next);       \
        return function arguments;                                                                \
    }

PASS_ON_OPEN(open, (const char* p, int f, ...), (p, f, m), p)
PASS_ON_OPEN(open64, (const char* p, int f, ...), (p, f, m), p)
PASS_ON_OPEN(openat, (int d, const char* p, int f, ...), (d, p, f, m), p)
PASS_ON_OPEN(openat64, (int d, const char* p, int f, ...), (d, p, f, m), p)
