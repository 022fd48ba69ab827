// The source that builds the tests' precompiled headers (precompiled_test.h); nothing else.
