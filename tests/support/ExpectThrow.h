// EXPECT_THROW_MSG(statement, type, message): the statement throws `type` whose
// what() is exactly `message`.
#pragma once

#include <gtest/gtest.h>

#include <string>

// The do/while (false) makes the macro one statement, so it takes a semicolon and fits under an
// unbraced if. The failures are not fatal: the test runs on after a missing throw, another type or
// another message.
#define EXPECT_THROW_MSG(statement, type, message)                      \
  do {                                                                  \
    try {                                                               \
      statement;                                                        \
      ADD_FAILURE() << #statement " did not throw";                     \
    } catch (const type& thrown) {                                      \
      EXPECT_EQ(std::string(thrown.what()), std::string(message));      \
    } catch (...) {                                                     \
      ADD_FAILURE() << #statement " threw something other than " #type; \
    }                                                                   \
  } while (false)
