// The start check and the introduction pages, driven by key scripts.
#include <gtest/gtest.h>
