// The folders of an installation, relative to its root and in the stored Windows form (the
// platform's path rules resolve them at each file-system call).
#pragma once

namespace install_folders {

// The system's data files: conversion tables, resource databases, download lists, the log.
inline constexpr char kSysData[] = "SysData\\";

}  // namespace install_folders
