#include "core/form_routines.h"

#include <gtest/gtest.h>

namespace quorvane::core {
namespace {

TEST(Centring, PlacesTheFormInTheMiddleButNeverNearerThan100TwipsToTheEdges) {
  struct Case {
    Geometry form;
    int screen_w, screen_h;
    int left, top;
  };
  const Case cases[] = {
      {{0, 0, 4440, 1065}, 19200, 14400, 7380, 6667},   // ordinary
      {{0, 0, 20000, 1000}, 19200, 14400, 100, 6700},   // wider than the screen
      {{0, 0, 1000, 14300}, 19200, 14400, 9100, 100},   // within 100 of the top
      {{0, 0, 30000, 30000}, 19200, 14400, 100, 100},   // larger than the screen
  };
  for (const auto& c : cases) {
    const Geometry g = centred(c.form, c.screen_w, c.screen_h);
    EXPECT_EQ(g.left, c.left);
    EXPECT_EQ(g.top, c.top);
    EXPECT_EQ(g.width, c.form.width);
    EXPECT_EQ(g.height, c.form.height);
  }
}

TEST(SelectListItem, ExactTextOnlyFirstMatchAndRaisesClick) {
  ListModel list;
  int clicks = 0;
  list.on_click = [&] { ++clicks; };
  for (const char* t : {"Orders", "orders", "Price", "Orders"}) list.add_item(t);

  select_list_item(list, "ORDERS");
  EXPECT_EQ(list.list_index(), -1);
  EXPECT_EQ(clicks, 0);

  select_list_item(list, "Orders");
  EXPECT_EQ(list.list_index(), 0);
  EXPECT_EQ(clicks, 1);

  select_list_item(list, "Price");
  select_list_item(list, "missing");
  EXPECT_EQ(list.list_index(), 2);
  EXPECT_EQ(clicks, 2);
}

TEST(SizeList, HoldsOneToSevenAndNothingSelected) {
  ListModel list;
  list.add_item("DEFAULT");
  list.set_list_index(0);
  fill_size_list(list);
  EXPECT_EQ(list.items(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(list.list_index(), -1);
}

}  // namespace
}  // namespace quorvane::core
