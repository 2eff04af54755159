// The program that makes the test programs' precompiled header (cmake/QvTesting.cmake); it is
// built, never run.
int main() { return 0; }
