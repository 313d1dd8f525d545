/*
 * Turns the core's data into JSON text for the page. ArrayOf writes any list as a bracketed,
 * comma-separated array by calling a writer for each entry, and every object is built with
 * JsonObject. Nested arrays go in through AddJson so they are inserted as JSON, not quoted as
 * text. NodeJson recurses through ArrayOf for children, so a whole forest becomes one nested
 * array.
 */
#include "page_json.h"

#include "messages.h"

#include "json_text.h"

namespace korvel::web {

namespace {

// The comma goes before each entry after the first; until then text holds only "[", which is what
// size() > 1 tests. Example: entries A and B give "[A,B]"; an empty list gives "[]".
template <typename List, typename Write>
std::string ArrayOf(const List& list, Write write) {
    std::string text = "[";
    for (const auto& entry : list) {
        if (text.size() > 1) {
            text += ',';
        }
        text += write(entry);
    }
    return text + "]";
}

// window has no return inside the switch, so any value outside the three named scopes also falls
// through to "window".
const char* ScopeWord(ui::CommandScope scope) {
    switch (scope) {
        case ui::CommandScope::paneButton:
            return "paneButton";
        case ui::CommandScope::pane:
            return "pane";
        case ui::CommandScope::window:
            break;
    }
    return "window";
}

// Children are written by calling NodeJson again, so the JSON nests as deep as the tree; the tag
// is widened to long long to go out as a number.
std::string NodeJson(const ui::TreeNode& node) {
    return JsonObject()
        .Add("text", node.text)
        .Add("icon", node.icon)
        .Add("tag", static_cast<long long>(node.tag))
        .Add("mark", MarkWord(node.mark))
        .Add("compared", node.compared)
        .Add("namesDiffer", node.namesDiffer)
        .AddJson("children", ArrayOf(node.children, NodeJson))
        .Text();
}

}  // namespace

std::string ForestJson(const ui::Forest& forest) {
    return ArrayOf(forest, NodeJson);
}

std::string PathJson(const ui::NodePath& path) {
    return JsonObject()
        .Add("bank", path.bank)
        .Add("child", path.child)
        .Add("pattern", path.pattern)
        .Text();
}

// index counts up once per command as ArrayOf walks the table in order, so each entry's index is
// its position in ui::Commands(), the same position korvel_run uses to pick a command.
std::string CommandsJson() {
    int index = 0;
    return ArrayOf(ui::Commands(), [&index](const ui::Command& command) {
        return JsonObject()
            .Add("index", index++)
            .Add("name", command.name)
            .Add("text", command.text)
            .Add("keys", command.keys)
            .Add("tooltip", command.tooltip)
            .Add("scope", ScopeWord(command.scope))
            .Add("treeKeys", command.treeKeys)
            .Add("nodeMenu", command.nodeMenu)
            .Add("windowMenu", command.windowMenu)
            .Add("usesMidi", ui::UsesMidi(command.id))
            .Add("accessibleName", command.accessibleName ? command.accessibleName : "")
            .Text();
    });
}

std::string PortChoicesJson(const ui::PortChoices& choices) {
    return JsonObject()
        .Add("selected", choices.selected)
        .AddJson(
            "entries",
            ArrayOf(
                choices.entries,
                [](const ui::PortChoice& choice) {
                    return JsonObject().Add("port", choice.port).Add("label", choice.label).Text();
                }))
        .Text();
}

// problem and backups are both written every time, whatever their values.
std::string BackupsJson(const BackupList& list) {
    return JsonObject()
        .Add("problem", list.problem)
        .AddJson("backups", ArrayOf(list.backups,
                                    [](const Backup& backup) {
                                        return JsonObject()
                                            .Add("path", backup.path)
                                            .Add("when", backup.when)
                                            .Add("change", backup.change)
                                            .Add("messages", backup.messages)
                                            .Add("readable", backup.readable)
                                            .Text();
                                    }))
        .Text();
}

std::string RecentJson(const std::vector<ui::RecentEntry>& entries) {
    return ArrayOf(entries, [](const ui::RecentEntry& entry) {
        return JsonObject().Add("path", entry.path).Add("present", entry.present).Text();
    });
}

// Gathers the Open menu's fixed words from the core's message constants into one object, so the
// page shows the same words as the core.
std::string OpenMenuWordsJson() {
    return JsonObject()
        .Add("openRecent", ui::kOpenRecentHeading)
        .Add("noRecent", ui::kNoRecentText)
        .Add("recentGone", ui::kRecentGoneText)
        .Add("backups", ui::kBackupsHeading)
        .Add("noBackups", ui::kNoBackupsText)
        .Add("showAllBackups", ui::kShowAllBackupsText)
        .Text();
}

}  // namespace korvel::web
