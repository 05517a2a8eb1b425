#include <gtest/gtest.h>

#include "Orvane_helper.h"
#include "orvane_test.hpp"

using namespace orvane_test;

TEST(ThrowException, FileNotFoundCarriesComposedMessage) {
    Orvane_ThrowException(env(), ORVANE_FILE_NOT_FOUND,
                          "File does not exist on system or the file name was too long.", 2);
    auto e = take_exception();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->class_name, "com.tarn.io.file.exception.FileNotFoundException");
    EXPECT_EQ(e->message,
              "[ERRNO: 002] MSG: File does not exist on system or the file name was too long. : "
              "The file referenced by this object does not appear to reside on disk.");
}
