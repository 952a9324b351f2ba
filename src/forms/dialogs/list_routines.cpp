#include "forms/dialogs/list_routines.h"

#include <string>
#include <vector>

#include "core/error_reporter.h"
#include "core/ui_services.h"

namespace quorvane::forms {

void List_AddAllItems(const core::ListModel& source, core::ListModel& destination) {
  core::guarded("List_AddAllItems", [&] {
    // A copy first: appending a list to itself doubles it once.
    const std::vector<std::string> items = source.items();
    for (const std::string& item : items) destination.add_item(item);
  });
}

void List_CopyItems(const core::ListModel& source, core::ListModel& destination) {
  core::guarded("List_CopyItems", [&] {
    if (source.count() == 0) return;
    const std::vector<std::string> items = source.items();
    destination.clear();
    for (const std::string& item : items) destination.add_item(item);
  });
}

void List_RemoveSelItems(core::ListModel& list) {
  core::guarded("List_RemoveSelItems", [&] {
    core::ui().set_pointer(core::Pointer::Busy);
    for (int i = 0; i < list.count(); ++i) {
      if (list.selected(i)) {
        list.remove_item(i);
        break;
      }
    }
    core::ui().set_pointer(core::Pointer::Normal);
  });
}

void List_AddSelItems(core::ListModel& source, core::ListModel& destination) {
  core::guarded("List_AddSelItems", [&] {
    core::ui().set_pointer(core::Pointer::Busy);
    const int count = source.count();
    for (int i = 0; i < count; ++i) {
      if (source.selected(i)) {
        const std::string text = source.item(i);
        destination.add_item(text);
        source.set_selected(i, false);
      }
    }
    core::ui().set_pointer(core::Pointer::Normal);
  });
}

}  // namespace quorvane::forms
