// The upgrade catalogue and dressing a truck from its saved paint and items.
#include <gtest/gtest.h>

#include "garage/Custom.h"

using namespace platform;
using game::Custom;

// Checks the catalogue's fixed rows and name lookups, with no store, content or runtime needed;
// Find answers null when a truck and item number have no row, so hits and misses are both tested.
TEST(CustomCatalogue, RowsAndLookups) {
    EXPECT_EQ(Custom::TopItemsPos().size(), 14u);
    EXPECT_EQ(Custom::MiddleItemsPos().size(), 16u);
    EXPECT_EQ(Custom::BottomItemsPos().size(), 21u);
    const auto* row = Custom::Find(Custom::TopItemsPos(), "Renault", 2);
    ASSERT_NE(row, nullptr);
    EXPECT_FLOAT_EQ(row->pos.y, -0.844f);
    EXPECT_EQ(row->rot, Vector3(90, 180, 0));
    EXPECT_EQ(Custom::Find(Custom::TopItemsPos(), "volvo", 1), nullptr) << "names compare exactly";
    EXPECT_EQ(Custom::Find(Custom::MiddleItemsPos(), "Daf", 3), nullptr);
    const auto* m1 = Custom::Find(Custom::MiddleItemsPos(), "Mercedes", 1);
    const auto* m2 = Custom::Find(Custom::MiddleItemsPos(), "Mercedes", 2);
    // Two separate rows with one placement: changing only one of them fails here.
    ASSERT_TRUE(m1 && m2);
    EXPECT_EQ(m1->pos, m2->pos);
    EXPECT_EQ(m1->rot, m2->rot);
    // Every truck carries Top 1-2 and Bottom 1-3; Middle 3 only on Volvo and Renault.
    for (const char* t : Custom::TruckNames()) {
        for (int i : {1, 2}) EXPECT_NE(Custom::Find(Custom::TopItemsPos(), t, i), nullptr) << t << i;
        for (int i : {1, 2, 3}) EXPECT_NE(Custom::Find(Custom::BottomItemsPos(), t, i), nullptr) << t << i;
        // Compared as an equality, so a Middle 3 row added for another truck fails just like one
        // missing for Volvo or Renault.
        bool three = std::string(t) == "Volvo" || std::string(t) == "Renault";
        EXPECT_EQ(Custom::Find(Custom::MiddleItemsPos(), t, 3) != nullptr, three) << t;
    }
    EXPECT_STREQ(Custom::CityName(Custom::Cities::Vienna), "Vienna");
    EXPECT_EQ(Custom::CityFromName("Prague"), Custom::Cities::Prague);
    // City names compare exactly too, and an unknown one gives an empty optional.
    EXPECT_FALSE(Custom::CityFromName("prague").has_value());
    EXPECT_STREQ(Custom::FactoryColor("Scania"), "Blue");
}

