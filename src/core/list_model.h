// A list box or drop-down list without a toolkit: its items, its selection and its click event.
// Window models hold these as their controls; the Qt views mirror them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorvane::core {

class ListModel {
 public:
  explicit ListModel(bool multi_select = false) : multi_select_(multi_select) {}

  void clear();
  void add_item(std::string text);
  // Inserts an unselected item before position `index` (count() appends).
  void insert_item(int index, std::string text);
  void remove_item(int index);
  int count() const { return static_cast<int>(items_.size()); }
  const std::string& item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  const std::vector<std::string>& items() const { return items_; }

  // The current item (the selected item of a single-selection list), -1 when none.
  int list_index() const { return list_index_; }
  // Makes `index` current; a valid index raises the click event as a person's choice would.
  void set_list_index(int index);
  // The text of the current item, empty when none.
  std::string text() const;

  // Selection flags of a multiple-selection list.
  bool multi_select() const { return multi_select_; }
  bool selected(int index) const;
  void set_selected(int index, bool on);

  // Raised when an item is chosen by a person or by code.
  std::function<void()> on_click;
  // Raised after any change, for a view that mirrors the model.
  std::function<void()> on_changed;

 private:
  void changed();

  bool multi_select_;
  std::vector<std::string> items_;
  std::vector<bool> selected_;
  int list_index_ = -1;
};

}  // namespace quorvane::core
