// Carries the precompiled <QtTest> that every test target reuses.
