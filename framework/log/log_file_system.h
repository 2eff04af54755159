// The file system through which the framework log replaces its file when it trims it: the
// platform's by default; tests install a forwarding wrapper to make the replacement fail.
#pragma once

namespace platform {
class FileSystem;
}

platform::FileSystem& LogFileSystem();
// Installs a file system (not owned; nullptr restores the platform's) and returns the previous
// one. Thread-safe.
platform::FileSystem* SetLogFileSystem(platform::FileSystem* fileSystem);
