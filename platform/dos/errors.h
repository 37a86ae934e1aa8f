// DOS error codes, and host errno values turned into them.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The error of a DOS service. The values are DOS's own: the programs show
// them as numbers and look their messages up by them, so none may change.
// A result cannot be dropped unnoticed; one that may be dropped is cast to
// void with the reason beside it.
enum class [[nodiscard]] DosError : uint8_t{
    kNone = 0,
    kInvalidFunction = 1,
    kFileNotFound = 2,
    kPathNotFound = 3,
    // DOS's "too many open files", which the file manager's messages show as
    // "Destination disk is full": running out of descriptors (EMFILE, ENFILE)
    // and a full disk outside a write (a create, a new directory, a
    // cross-device move) both land here. A write that meets a full disk is not
    // an error but a short count.
    kDiskFull = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kNotEnoughMemory = 8,
    kInvalidDrive = 15,
    // DOS's "attempt to remove the current directory", which the file
    // manager's messages show as the directory that cannot be removed: here
    // a directory another file system is mounted on, which can go neither
    // with what it holds nor without it.
    kCurrentDirectory = 16,
    kNotSameDevice = 17,
    kNoMoreFiles = 18,
    kGeneralFailure = 31,
    kFileExists = 80,
};

// The number of an error, for message lookup and composite codes.
constexpr int Code(DosError error) { return static_cast<int>(error); }

constexpr bool Failed(DosError error) { return error != DosError::kNone; }

// The DOS error of an errno value. EEXIST is 80 when the operation had to
// create something new, 5 otherwise; ENOENT is always 2 here.
DosError DosErrorFromErrno(int err, bool create_new = false);

// As DosErrorFromErrno, but ENOENT becomes 3 when the directory that should
// hold `host_path` does not exist either.
DosError DosErrorForPath(int err, const std::string& host_path, bool create_new = false);

// True for the errno values that mean the disk (or the user's quota) is full.
bool IsDiskFullErrno(int err);

}  // namespace platform
