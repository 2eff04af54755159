// The library that makes the libraries' precompiled header (cmake/QvLibraryPch.cmake); nothing
// links it.
namespace {
[[maybe_unused]] int pch_library_anchor = 0;
}  // namespace
