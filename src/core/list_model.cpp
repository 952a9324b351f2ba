#include "core/list_model.h"

#include "core/error.h"

namespace quorvane::core {

void ListModel::clear() {
  items_.clear();
  selected_.clear();
  list_index_ = -1;
  changed();
}

void ListModel::add_item(std::string text) {
  items_.push_back(std::move(text));
  selected_.push_back(false);
  changed();
}

void ListModel::insert_item(int index, std::string text) {
  if (index < 0 || index > count()) throw Failure(err::InvalidProcedureCall);
  items_.insert(items_.begin() + index, std::move(text));
  selected_.insert(selected_.begin() + index, false);
  if (list_index_ >= index) ++list_index_;
  changed();
}

void ListModel::remove_item(int index) {
  if (index < 0 || index >= count()) throw Failure(err::InvalidProcedureCall);
  items_.erase(items_.begin() + index);
  selected_.erase(selected_.begin() + index);
  if (list_index_ == index) list_index_ = -1;
  else if (list_index_ > index) --list_index_;
  changed();
}

void ListModel::set_list_index(int index) {
  if (index < -1 || index >= count()) throw Failure(err::InvalidProcedureCall);
  list_index_ = index;
  if (index >= 0 && !multi_select_) {
    for (std::size_t i = 0; i < selected_.size(); ++i) selected_[i] = static_cast<int>(i) == index;
  }
  changed();
  if (index >= 0 && on_click) on_click();
}

std::string ListModel::text() const { return list_index_ >= 0 ? items_[static_cast<std::size_t>(list_index_)] : std::string(); }

bool ListModel::selected(int index) const {
  if (index < 0 || index >= count()) throw Failure(err::InvalidProcedureCall);
  return selected_[static_cast<std::size_t>(index)];
}

void ListModel::set_selected(int index, bool on) {
  if (index < 0 || index >= count()) throw Failure(err::InvalidProcedureCall);
  selected_[static_cast<std::size_t>(index)] = on;
  if (on) list_index_ = index;
  changed();
}

void ListModel::changed() {
  if (on_changed) on_changed();
}

}  // namespace quorvane::core
