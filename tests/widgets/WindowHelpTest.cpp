// halftone --help against the window and its manual (docs/window.md): every
// key the window answers and every key the manual names is in the help, each
// with the words of its view or command.
#include "WorkbenchFixture.h"

#include "app/CommandLine.h"

#include <QAction>
#include <QMainWindow>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace {

using WindowHelpTest = WorkbenchFixture;

std::string ReadSource(const std::string& path)
{
    std::ifstream in(std::string(HALFTONE_SOURCE) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The help's list of keys: the text after "In the window:".
std::string KeyList()
{
    const std::string help = HelpText();
    const auto at = help.find("In the window:\n");
    EXPECT_NE(at, std::string::npos) << help;
    return at == std::string::npos ? std::string() : help.substr(at);
}

// Whether the list names key as a key: at a line's start, or after "or".
bool ListsKey(const std::string& list, const std::string& key)
{
    return list.find("\n  " + key + " ") != std::string::npos || list.find(" or " + key + " ") != std::string::npos;
}

TEST(WindowHelp, ListsEveryKeyTheManualNames)
{
    const std::string readme = ReadSource("docs/window.md");
    const std::regex boldKey(R"(\*\*(Ctrl\+[^*\s]+)\*\*)");
    std::set<std::string> keys;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), boldKey); it != std::sregex_iterator(); ++it)
        keys.insert((*it)[1]);
    // Those the window's manual gives today, at least; more as it grows.
    for (const char* key : {"Ctrl+1", "Ctrl+7", "Ctrl+8", "Ctrl+G", "Ctrl+I", "Ctrl++", "Ctrl+wheel"})
        EXPECT_TRUE(keys.count(key)) << key;
    const std::string list = KeyList();
    for (const std::string& key : keys) EXPECT_TRUE(ListsKey(list, key)) << key << " is not in:\n" << list;
}

TEST(WindowHelp, NamesEachKeyWithTheWordsOfItsViewOrCommand)
{
    const std::string list = KeyList();
    for (const char* line :
         {"  Ctrl+1            原圖\n", "  Ctrl+4            差異：逐點\n", "  Ctrl+8            溢位\n",
          "  Ctrl+G            到最大差異處: the spot where the halftones differ most, then the next\n",
          "  Ctrl+I            數據: the figures panel, shown or hidden\n", "  Ctrl++ or Ctrl+=  放大: zoom in\n"})
        EXPECT_NE(list.find(line), std::string::npos) << line << "is not in:\n" << list;
}

TEST_F(WindowHelpTest, ListsEveryKeyTheWindowAnswers)
{
    auto* window = qobject_cast<QMainWindow*>(Form1->Window());
    ASSERT_NE(window, nullptr);
    const std::string list = KeyList();
    int keys = 0;
    for (const QAction* action : window->findChildren<QAction*>()) {
        // The platform's standard keys (Save, Copy) bring more than one;
        // the first is the one a person is told of.
        const QKeySequence key = action->shortcut();
        if (key.isEmpty()) continue;
        ++keys;
        const std::string text = key.toString(QKeySequence::PortableText).toStdString();
        EXPECT_TRUE(ListsKey(list, text)) << text << " (" << action->text().toStdString() << ") is not in:\n" << list;
    }
    EXPECT_GE(keys, 13); // the views', G, I, the zoom's three, Save and Copy
}

} // namespace
