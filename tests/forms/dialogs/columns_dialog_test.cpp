#include "forms/dialogs/columns_dialog.h"

#include "definition/definition_words.h"
#include "dialogs_fixture.h"
#include "forms/dialogs/dialog_commands.h"

namespace quorvane::forms {
namespace {

namespace words = definition::words;
using Items = std::vector<std::string>;

class ColumnsDialogTest : public testing::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    install_dialog_commands(w);
    open_source(w);
  }

  // Opens the dialog from the main window; `work` acts in it as a person would.
  void columns(const std::function<void(ColumnsDialog&)>& work) {
    ui_.form_answers.push_back([work](core::ModalForm& form) {
      auto& dialog = dynamic_cast<ColumnsDialog&>(form);
      work(dialog);
      return dialog.accepted();
    });
    w.cmdColumns.click();
  }

  // Sets the main window's column list (and the "COLUMNS" keys) through the dialog.
  void choose(const Items& chosen) {
    columns([&](ColumnsDialog& d) {
      d.cmdRemoveAll.click();
      for (const std::string& name : chosen) {
        for (int i = 0; i < d.lstDBCols.count(); ++i) {
          if (d.lstDBCols.item(i) == name) {
            d.lstDBCols.set_selected(i, true);
            d.cmdAdd.click();
            break;
          }
        }
      }
      d.cmdOK.click();
    });
  }

  MainWindow w;
};

TEST_F(ColumnsDialogTest, OpensWithTheSourcesFieldsAndTheMainWindowsColumnsInTheirOrder) {
  choose({"Price", "OrderId", "Customer"});
  Items left, right;
  std::string caption;
  columns([&](ColumnsDialog& d) {
    caption = d.caption();
    left = d.lstDBCols.items();
    right = d.lstSelCols.items();
    d.cmdCancel.click();
  });
  EXPECT_EQ(ui_.shown_forms.back(), "frmColumns");
  EXPECT_EQ(caption, "Columns");
  EXPECT_EQ(left, fields("Orders"));
  EXPECT_EQ(left, (Items{"OrderId", "Customer", "Product", "Qty", "Price", "Shipped"}));
  EXPECT_EQ(right, (Items{"Price", "OrderId", "Customer"}));
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ColumnsDialogTest, AQueryListsTheQuerysFields) {
  MainWindow q;
  install_dialog_commands(q);
  open_source(q, "Big orders", true);
  ASSERT_EQ(q.cboTable.text(), "Big orders");
  Items left;
  ui_.form_answers.push_back([&](core::ModalForm& form) {
    left = dynamic_cast<ColumnsDialog&>(form).lstDBCols.items();
    return false;
  });
  q.cmdColumns.click();
  EXPECT_EQ(left, database::open_database()->query_fields("Big orders"));
  EXPECT_EQ(left, (Items{"Customer", "Amount"}));
}

TEST_F(ColumnsDialogTest, AddAppendsTheSelectedFieldsInDatabaseOrderAndClearsThem) {
  Items right;
  std::vector<bool> still_selected;
  Items left;
  columns([&](ColumnsDialog& d) {
    d.cmdRemoveAll.click();
    for (int index : {4, 0, 2}) d.lstDBCols.set_selected(index, true);  // clicked in this order
    d.cmdAdd.click();
    right = d.lstSelCols.items();
    left = d.lstDBCols.items();
    for (int i = 0; i < d.lstDBCols.count(); ++i) still_selected.push_back(d.lstDBCols.selected(i));
    d.cmdCancel.click();
  });
  EXPECT_EQ(right, (Items{"OrderId", "Product", "Price"}));
  EXPECT_EQ(left, fields("Orders"));
  EXPECT_EQ(still_selected, std::vector<bool>(6, false));
}

TEST_F(ColumnsDialogTest, AddingTwiceGivesDuplicates) {
  struct Case {
    const char* name;
    std::function<void(ColumnsDialog&)> act;
    Items expected;
  } cases[] = {
      {"--> with the field already chosen",
       [](ColumnsDialog& d) {
         d.cmdRemoveAll.click();
         d.lstDBCols.set_selected(1, true);
         d.cmdAdd.click();
         d.lstDBCols.set_selected(1, true);
         d.cmdAdd.click();
       },
       {"Customer", "Customer"}},
      {"-->> after a chosen field",
       [](ColumnsDialog& d) {
         d.cmdRemoveAll.click();
         d.lstDBCols.set_selected(3, true);
         d.cmdAdd.click();
         d.cmdAddAll.click();
       },
       {"Qty", "OrderId", "Customer", "Product", "Qty", "Price", "Shipped"}},
      {"-->> twice",
       [](ColumnsDialog& d) {
         d.cmdRemoveAll.click();
         d.cmdAddAll.click();
         d.cmdAddAll.click();
       },
       {"OrderId", "Customer", "Product", "Qty", "Price", "Shipped", "OrderId", "Customer", "Product", "Qty", "Price",
        "Shipped"}},
      {"--> before any field was reached",
       [](ColumnsDialog& d) {
         d.cmdRemoveAll.click();
         d.cmdAdd.click();
       },
       {}},
  };
  for (const Case& c : cases) {
    Items right;
    columns([&](ColumnsDialog& d) {
      c.act(d);
      right = d.lstSelCols.items();
      d.cmdCancel.click();
    });
    EXPECT_EQ(right, c.expected) << c.name;
  }
}

TEST_F(ColumnsDialogTest, MovesAndRemovalsInTheChosenList) {
  struct Case {
    const char* name;
    int selected;             // -1: none
    std::vector<char> clicks; // L(eft), R(ight), r(emove), A (remove all)
    Items expected;
    int expected_selected;
  } cases[] = {
      {"Left on the first item", 0, {'L'}, {"A", "B", "C", "D"}, 0},
      {"Right on the last item", 3, {'R'}, {"A", "B", "C", "D"}, 3},
      {"Left with nothing selected", -1, {'L'}, {"A", "B", "C", "D"}, -1},
      {"Right with nothing selected", -1, {'R'}, {"A", "B", "C", "D"}, -1},
      {"three Lefts on the fourth item", 3, {'L', 'L', 'L'}, {"D", "A", "B", "C"}, 0},
      {"a fourth Left changes nothing more", 3, {'L', 'L', 'L', 'L'}, {"D", "A", "B", "C"}, 0},
      {"Right on the first item", 0, {'R'}, {"B", "A", "C", "D"}, 1},
      {"Right then Left", 1, {'R', 'L'}, {"A", "B", "C", "D"}, 1},
      {"<-- with nothing selected", -1, {'r'}, {"A", "B", "C", "D"}, -1},
      {"<-- removes only the selected item", 1, {'r'}, {"A", "C", "D"}, -1},
      {"<<-- empties the list", 2, {'A'}, {}, -1},
  };
  for (const Case& c : cases) {
    Items right;
    int selected = -2;
    columns([&](ColumnsDialog& d) {
      d.lstSelCols.clear();
      for (const char* item : {"A", "B", "C", "D"}) d.lstSelCols.add_item(item);
      if (c.selected >= 0) d.lstSelCols.set_list_index(c.selected);
      for (char click : c.clicks) {
        switch (click) {
          case 'L': d.cmdUp.click(); break;
          case 'R': d.cmdDown.click(); break;
          case 'r': d.cmdRemove.click(); break;
          case 'A': d.cmdRemoveAll.click(); break;
        }
      }
      right = d.lstSelCols.items();
      selected = d.lstSelCols.list_index();
      d.cmdCancel.click();
    });
    EXPECT_EQ(right, c.expected) << c.name;
    EXPECT_EQ(selected, c.expected_selected) << c.name;
  }
}

TEST_F(ColumnsDialogTest, OkReplacesTheMainWindowsListAndWritesTheKeys) {
  w.lstColumns.set_list_index(2);  // a sort column chosen before
  EXPECT_TRUE(w.cmdColSettings.enabled());
  columns([&](ColumnsDialog& d) {
    d.cmdRemoveAll.click();
    for (int index : {5, 1}) d.lstDBCols.set_selected(index, true);
    d.cmdAdd.click();
    d.lstSelCols.set_list_index(1);
    d.cmdUp.click();
    d.cmdOK.click();
  });
  EXPECT_EQ(w.lstColumns.items(), (Items{"Shipped", "Customer"}));
  EXPECT_EQ(w.lstColumns.list_index(), -1);
  EXPECT_TRUE(w.cmdColSettings.enabled());  // left as it was
  EXPECT_EQ(key(words::kColumns, "0"), "Shipped");
  EXPECT_EQ(key(words::kColumns, "1"), "Customer");
  EXPECT_EQ(key(words::kColumns, "2"), "");
  EXPECT_EQ(key(words::kColumns, words::kMax), "");  // the generation run writes "Max"
  EXPECT_EQ(key(words::kSource, words::kSortBy), "Product");  // the former choice, untouched
}

TEST_F(ColumnsDialogTest, OkWithThreeAfterFiveKeepsKeysThreeAndFour) {
  choose({"OrderId", "Customer", "Product", "Qty", "Price"});
  choose({"Shipped", "Qty", "OrderId"});
  EXPECT_EQ(w.lstColumns.items(), (Items{"Shipped", "Qty", "OrderId"}));
  const Items expected = {"Shipped", "Qty", "OrderId", "Qty", "Price"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(key(words::kColumns, std::to_string(i)), expected[i]) << i;
}

TEST_F(ColumnsDialogTest, OkWithAnEmptyListAndCancelChangeNothing) {
  choose({"Price", "Qty"});
  w.lstColumns.set_list_index(1);
  const std::string before = workdef_text();
  struct Case {
    const char* name;
    std::function<void(ColumnsDialog&)> act;
  } cases[] = {
      {"OK after <<--", [](ColumnsDialog& d) { d.cmdRemoveAll.click(); d.cmdOK.click(); }},
      {"Cancel after edits",
       [](ColumnsDialog& d) {
         d.cmdAddAll.click();
         d.lstSelCols.set_list_index(0);
         d.cmdDown.click();
         d.cmdCancel.click();
       }},
  };
  for (const Case& c : cases) {
    columns(c.act);
    EXPECT_EQ(w.lstColumns.items(), (Items{"Price", "Qty"})) << c.name;
    EXPECT_EQ(w.lstColumns.list_index(), 1) << c.name;
    EXPECT_EQ(workdef_text(), before) << c.name;
    EXPECT_TRUE(ui_.messages.empty()) << c.name;
  }
}

TEST_F(ColumnsDialogTest, EachOpeningStartsAfresh) {
  columns([](ColumnsDialog& d) {
    d.cmdRemoveAll.click();
    d.lstDBCols.set_selected(0, true);
    d.cmdCancel.click();
  });
  Items right;
  bool any_selected = false;
  columns([&](ColumnsDialog& d) {
    right = d.lstSelCols.items();
    for (int i = 0; i < d.lstDBCols.count(); ++i) any_selected = any_selected || d.lstDBCols.selected(i);
    d.cmdCancel.click();
  });
  EXPECT_EQ(right, fields("Orders"));
  EXPECT_FALSE(any_selected);
}

}  // namespace
}  // namespace quorvane::forms
