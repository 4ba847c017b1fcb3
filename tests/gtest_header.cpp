// The program that precompiles the GoogleTest header for the test
// programs (tests/CMakeLists.txt): the header comes in precompiled, main
// comes from GoogleTest, and there are no tests of its own.
