#include "core/list_model.h"

#include <gtest/gtest.h>

#include "core/error.h"

namespace quorvane::core {
namespace {

TEST(ListModel, RemovingItemsKeepsTheCurrentItemPointingAtTheSameText) {
  ListModel list;
  for (const char* t : {"a", "b", "c", "d"}) list.add_item(t);
  list.set_list_index(2);
  list.remove_item(0);
  EXPECT_EQ(list.text(), "c");
  list.remove_item(1);
  EXPECT_EQ(list.list_index(), -1);
  EXPECT_EQ(list.items(), (std::vector<std::string>{"b", "d"}));
}

TEST(ListModel, MultiSelectionKeepsSeveralFlags) {
  ListModel list(true);
  for (const char* t : {"a", "b", "c"}) list.add_item(t);
  list.set_selected(0, true);
  list.set_selected(2, true);
  EXPECT_TRUE(list.selected(0));
  EXPECT_FALSE(list.selected(1));
  EXPECT_TRUE(list.selected(2));
}

TEST(ListModel, PositionsOutsideTheListFail) {
  ListModel list;
  list.add_item("a");
  EXPECT_THROW(list.set_list_index(1), Failure);
  EXPECT_THROW(list.remove_item(-1), Failure);
  EXPECT_THROW(static_cast<void>(list.selected(3)), Failure);
  EXPECT_NO_THROW(list.set_list_index(-1));
}

}  // namespace
}  // namespace quorvane::core
