// The file system calls that change what a folder holds, taken in the probe's place: once
// armed, the probe's process is killed right before the one numbered in
// VELMO_PROBE_KILL_AT (what a power cut or a kill there leaves on the disk), or every call
// from the one numbered in VELMO_PROBE_FAIL_FROM on is refused (a disk that stops taking
// changes). Calls from the probe's own code and from Qt's alike come here: the program's
// definitions take the C library's place.
#include "FileSystemStops.h"

#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool armed = false;
long calls = 0;

long setting(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::atol(value) : 0;
}

// False when the call is refused.
bool mayGoOn()
{
    if (!armed)
        return true;
    ++calls;
    static const long killAt = setting("VELMO_PROBE_KILL_AT");
    static const long failFrom = setting("VELMO_PROBE_FAIL_FROM");
    if (killAt > 0 && calls == killAt)
        ::kill(::getpid(), SIGKILL);
    if (failFrom > 0 && calls >= failFrom) {
        errno = EIO;
        return false;
    }
    return true;
}

template <typename Function>
Function original(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
}

namespace FileSystemStops {
void arm()
{
    armed = true;
}

void disarm()
{
    armed = false;
}

long changesMade()
{
    return calls;
}
}

extern "C" {
#define VISIBLE __attribute__((visibility("default")))
VISIBLE int rename(const char *from, const char *to) noexcept
{
    static const auto real = original<int (*)(const char *, const char *)>("rename");
    return mayGoOn() ? real(from, to) : -1;
}

VISIBLE int renameat(int fromFolder, const char *from, int toFolder, const char *to) noexcept
{
    static const auto real = original<int (*)(int, const char *, int, const char *)>("renameat");
    return mayGoOn() ? real(fromFolder, from, toFolder, to) : -1;
}

VISIBLE int renameat2(int fromFolder, const char *from, int toFolder, const char *to, unsigned int flags) noexcept
{
    static const auto real = original<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return mayGoOn() ? real(fromFolder, from, toFolder, to, flags) : -1;
}

VISIBLE int link(const char *from, const char *to) noexcept
{
    static const auto real = original<int (*)(const char *, const char *)>("link");
    return mayGoOn() ? real(from, to) : -1;
}

VISIBLE int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags) noexcept
{
    static const auto real = original<int (*)(int, const char *, int, const char *, int)>("linkat");
    return mayGoOn() ? real(fromFolder, from, toFolder, to, flags) : -1;
}

VISIBLE int mkdir(const char *path, mode_t mode) noexcept
{
    static const auto real = original<int (*)(const char *, mode_t)>("mkdir");
    return mayGoOn() ? real(path, mode) : -1;
}

VISIBLE int mkdirat(int folder, const char *path, mode_t mode) noexcept
{
    static const auto real = original<int (*)(int, const char *, mode_t)>("mkdirat");
    return mayGoOn() ? real(folder, path, mode) : -1;
}

VISIBLE int rmdir(const char *path) noexcept
{
    static const auto real = original<int (*)(const char *)>("rmdir");
    return mayGoOn() ? real(path) : -1;
}

VISIBLE int unlink(const char *path) noexcept
{
    static const auto real = original<int (*)(const char *)>("unlink");
    return mayGoOn() ? real(path) : -1;
}

VISIBLE int unlinkat(int folder, const char *path, int flags) noexcept
{
    static const auto real = original<int (*)(int, const char *, int)>("unlinkat");
    return mayGoOn() ? real(folder, path, flags) : -1;
}
}
