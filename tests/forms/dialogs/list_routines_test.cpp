#include "forms/dialogs/list_routines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error.h"
#include "support/scripted_ui.h"

namespace quorvane::forms {
namespace {

using Items = std::vector<std::string>;

core::ListModel make_list(const Items& items, bool multi = false) {
  core::ListModel list(multi);
  for (const std::string& item : items) list.add_item(item);
  return list;
}

std::vector<bool> flags(const core::ListModel& list) {
  std::vector<bool> out;
  for (int i = 0; i < list.count(); ++i) out.push_back(list.selected(i));
  return out;
}

class ListRoutinesTest : public ::testing::Test {
 protected:
  testing::ScriptedUi ui_;
};

struct TwoListCase {
  const char* name;
  Items source;
  Items destination;
  Items expected;
};

TEST_F(ListRoutinesTest, AddAllItemsAppendsEverySourceItemAfterWhatIsThere) {
  const TwoListCase cases[] = {
      {"empty source", {}, {"x", "y"}, {"x", "y"}},
      {"empty destination", {"a", "b", "c"}, {}, {"a", "b", "c"}},
      {"existing items stay first", {"a", "b"}, {"x"}, {"x", "a", "b"}},
      {"duplicates are kept", {"a", "b"}, {"b", "a"}, {"b", "a", "a", "b"}},
  };
  for (const TwoListCase& c : cases) {
    const core::ListModel source = make_list(c.source);
    core::ListModel destination = make_list(c.destination);
    destination.set_list_index(destination.count() - 1);
    const int current = destination.list_index();
    List_AddAllItems(source, destination);
    EXPECT_EQ(destination.items(), c.expected) << c.name;
    EXPECT_EQ(destination.list_index(), current) << c.name;
    EXPECT_EQ(source.items(), c.source) << c.name;
  }
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ListRoutinesTest, CopyItemsReplacesTheDestinationUnlessTheSourceIsEmpty) {
  const TwoListCase cases[] = {
      {"empty source leaves the destination", {}, {"x", "y"}, {"x", "y"}},
      {"items replaced in order", {"c", "a", "b"}, {"x", "y"}, {"c", "a", "b"}},
      {"into an empty list", {"a"}, {}, {"a"}},
      {"duplicates copied", {"a", "a"}, {"a"}, {"a", "a"}},
  };
  for (const TwoListCase& c : cases) {
    const core::ListModel source = make_list(c.source);
    core::ListModel destination = make_list(c.destination);
    if (destination.count() > 0) destination.set_list_index(0);
    List_CopyItems(source, destination);
    EXPECT_EQ(destination.items(), c.expected) << c.name;
    // A replaced list has no selected item; an untouched one keeps its own.
    EXPECT_EQ(destination.list_index(), c.source.empty() && !c.destination.empty() ? 0 : -1) << c.name;
  }
}

TEST_F(ListRoutinesTest, AListCopiedOrAddedToItselfStaysWhole) {
  core::ListModel list = make_list({"a", "b"});
  List_CopyItems(list, list);
  EXPECT_EQ(list.items(), (Items{"a", "b"}));
  List_AddAllItems(list, list);
  EXPECT_EQ(list.items(), (Items{"a", "b", "a", "b"}));
}

TEST_F(ListRoutinesTest, RemoveSelItemsRemovesOnlyTheFirstSelectedItem) {
  struct Case {
    const char* name;
    Items items;
    std::vector<int> selected;  // in a simple multiple-selection list
    Items expected;
  } cases[] = {
      {"nothing selected", {"a", "b", "c"}, {}, {"a", "b", "c"}},
      {"the one selected", {"a", "b", "c"}, {1}, {"a", "c"}},
      {"the first of two", {"a", "b", "c"}, {2, 0}, {"b", "c"}},
      {"the first of equal texts", {"a", "b", "a"}, {0}, {"b", "a"}},
      {"empty list", {}, {}, {}},
  };
  for (const Case& c : cases) {
    core::ListModel list = make_list(c.items, true);
    for (int index : c.selected) list.set_selected(index, true);
    List_RemoveSelItems(list);
    EXPECT_EQ(list.items(), c.expected) << c.name;
    EXPECT_EQ(ui_.pointer(), core::Pointer::Normal) << c.name;
  }
  core::ListModel single = make_list({"a", "b", "c"});
  single.set_list_index(2);
  List_RemoveSelItems(single);
  EXPECT_EQ(single.items(), (Items{"a", "b"}));
  EXPECT_EQ(single.list_index(), -1);
}

TEST_F(ListRoutinesTest, AddSelItemsAppendsTheSelectedInSourceOrderAndClearsThem) {
  struct Case {
    const char* name;
    Items source;
    std::vector<int> clicked;  // in this order
    Items destination;
    Items expected;
  } cases[] = {
      {"nothing selected", {"a", "b", "c"}, {}, {"x"}, {"x"}},
      {"source order, not click order", {"a", "b", "c", "d", "e"}, {4, 0, 2}, {}, {"a", "c", "e"}},
      {"after what is there, twice if there", {"a", "b", "c"}, {1}, {"b"}, {"b", "b"}},
  };
  for (const Case& c : cases) {
    core::ListModel source = make_list(c.source, true);
    for (int index : c.clicked) source.set_selected(index, true);
    core::ListModel destination = make_list(c.destination);
    List_AddSelItems(source, destination);
    EXPECT_EQ(destination.items(), c.expected) << c.name;
    EXPECT_EQ(source.items(), c.source) << c.name;
    EXPECT_EQ(flags(source), std::vector<bool>(c.source.size(), false)) << c.name;
    EXPECT_EQ(ui_.pointer(), core::Pointer::Normal) << c.name;
  }
}

TEST_F(ListRoutinesTest, AFailureIsReportedUnderTheRoutinesNameAndWhatMovedStaysMoved) {
  // A destination list that fails at its n-th change (a list control failing part way): the
  // change itself is made, the failure follows it.
  const auto refusing = [](core::ListModel& list, int n) {
    auto changes = std::make_shared<int>(0);
    list.on_changed = [changes, n] {
      if (++*changes == n) throw core::Failure(core::err::OutOfMemory);
    };
  };
  struct Case {
    const char* procedure;
    void (*run)(core::ListModel& source, core::ListModel& destination);
    Items destination;
    int refuse_at;
    Items expected;
  } cases[] = {
      {"List_AddAllItems", [](core::ListModel& s, core::ListModel& d) { List_AddAllItems(s, d); }, {}, 3,
       {"a", "b", "c"}},
      {"List_CopyItems", [](core::ListModel& s, core::ListModel& d) { List_CopyItems(s, d); }, {"x"}, 3, {"a", "b"}},
      {"List_AddSelItems", [](core::ListModel& s, core::ListModel& d) { List_AddSelItems(s, d); }, {}, 2,
       {"a", "b"}},
      {"List_RemoveSelItems", [](core::ListModel&, core::ListModel& d) { List_RemoveSelItems(d); },
       {"a", "b", "c", "d"}, 1, {"b", "c", "d"}},
  };
  for (const Case& c : cases) {
    ui_.messages.clear();
    core::ListModel source = make_list({"a", "b", "c", "d"}, true);
    for (int i = 0; i < 4; ++i) source.set_selected(i, true);
    core::ListModel destination = make_list(c.destination, true);
    if (destination.count() > 0) destination.set_selected(0, true);
    refusing(destination, c.refuse_at);
    ui_.set_pointer(core::Pointer::Busy);
    c.run(source, destination);
    ASSERT_EQ(ui_.reports_from(c.procedure).size(), 1u) << c.procedure;
    EXPECT_EQ(ui_.messages.size(), 1u) << c.procedure;
    EXPECT_EQ(destination.items(), c.expected) << c.procedure;
    EXPECT_EQ(ui_.pointer(), core::Pointer::Normal) << c.procedure;
  }
}

}  // namespace
}  // namespace quorvane::forms
