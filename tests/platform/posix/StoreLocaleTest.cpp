// The Linux program's store and settings file on real files, under the locales a user may start
// it in: what is saved, and what earlier versions saved, must read the same in every one.
#include "platform/fake/FakePlatform.h"
#include "platform/posix/IconvCodePage.h"
#include "platform/posix/PosixFiles.h"
#include "platform/posix/RegFileSettings.h"
#include "storage/Registry.h"
#include "storage/Storage.h"
#include "storage/StorageLocation.h"
#include "ui/Forms.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>

namespace snipvault {
namespace {

using test::readFile;
using test::ScopedEnv;
using test::TempFolder;
using test::writeFile;

struct Locale {
    const char* variable; // set as main finds it: LANG or LC_ALL
    const char* name;
};

// A Latin-1 locale is built into the folder when localedef can, so the tests do not depend on
// the locales the machine happens to have.
class Locales {
  public:
    Locales() {
        std::string command = "localedef -i en_US -f ISO-8859-1 '" + (m_dir / "en_US.ISO-8859-1") +
                              "' >/dev/null 2>&1";
        m_latin1 = std::system(command.c_str()) == 0;
    }
    std::vector<Locale> all() const {
        std::vector<Locale> out = {{"LANG", "C"}, {"LC_ALL", "POSIX"}, {"LANG", "C.UTF-8"}};
        if (m_latin1) out.push_back({"LC_ALL", "en_US.ISO-8859-1"});
        return out;
    }
    const std::string& path() const { return m_dir.path(); }

  private:
    TempFolder m_dir;
    bool m_latin1 = false;
};

// The process in one locale, as main sets it up from the environment.
class InLocale {
  public:
    InLocale(const Locale& locale, const Locales& locales)
        : m_path("LOCPATH", locales.path().c_str()), m_all("LC_ALL", nullptr),
          m_ctype("LC_CTYPE", nullptr), m_lang("LANG", nullptr),
          m_chosen(locale.variable, locale.name) {
        m_ok = std::setlocale(LC_ALL, "") != nullptr;
    }
    ~InLocale() { std::setlocale(LC_ALL, "C"); }
    bool ok() const { return m_ok; }

  private:
    ScopedEnv m_path, m_all, m_ctype, m_lang, m_chosen;
    bool m_ok = false;
};

// One run of the Linux program's storage: real files, real settings file, the locale's charset.
struct LinuxRun {
    explicit LinuxRun(const TempFolder& dir)
        : settings(dir / "svlt.reg"), forms(p.desktop), registry(settings, codePage),
          location(files, codePage), storage(files, codePage, registry, forms, location) {
        forms.loadSv();
        location.setStoreDir(dir.path() + "/");
    }
    SvForm& sv() { return forms.sv(); }

    fake::FakePlatform p;
    posix::IconvCodePage codePage;
    posix::PosixFiles files;
    posix::RegFileSettings settings;
    Forms forms;
    Registry registry;
    StorageLocation location;
    Storage storage;
};

const std::u16string kTexts[] = {
    u"plain",
    u"caf\u00e9 \u20ac \u201cq\u201d",
    u"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1",
    u"\u4e2d\u6587",
    u"\U0001F44D",
    u"e\u0301n\u0303",
    u"\u03a9\u221a",
    u"\u00c3\u00a9",
    u"mixed \u00e9\r\n\u4e2d \U0001F44D",
};
const std::u16string kHot[] = {u"\u00e9", u"\u03a9", u"\u4e2d"};

class StoreLocaleTest : public ::testing::Test {
  protected:
    Locales locales;
    TempFolder dir;
    std::string store = dir / "svlt.ini";
    std::string settingsFile = dir / "svlt.reg";
};

TEST_F(StoreLocaleTest, EveryTextIsSavedInTheSameBytesAndComesBackUnderEveryLocale) {
    std::string firstStore, firstSettings;
    for (const Locale& locale : locales.all()) {
        InLocale in(locale, locales);
        ASSERT_TRUE(in.ok()) << locale.name;
        std::filesystem::remove(store);
        std::filesystem::remove(settingsFile);
        {
            LinuxRun run(dir);
            for (std::size_t n = 0; n < std::size(kTexts); ++n)
                run.sv().Text[n]->setText(kTexts[n]);
            run.sv().Recent[0]->setText(std::u16string(u"lone ") + char16_t(0xD800));
            for (std::size_t n = 0; n < std::size(kHot); ++n)
                run.sv().Hot[n]->setText(kHot[n]);
            ASSERT_TRUE(run.storage.SaveData()) << locale.name;
        }
        std::string bytes = readFile(store), settings = readFile(settingsFile);
        EXPECT_TRUE(bytes.starts_with("[Begin new text entry]\r\n")) << locale.name; // no mark
        EXPECT_NE(bytes.find("\r\ncaf\xc3\xa9 \xe2\x82\xac"), std::string::npos) << locale.name;
        EXPECT_NE(settings.find("\"Shortcut Key For Entry 1\"=\"\xce\xa9\""), std::string::npos)
            << locale.name;
        if (firstStore.empty()) {
            firstStore = bytes;
            firstSettings = settings;
        }
        EXPECT_EQ(bytes, firstStore) << locale.name;
        EXPECT_EQ(settings, firstSettings) << locale.name;

        LinuxRun next(dir);
        next.storage.LoadData();
        for (std::size_t n = 0; n < std::size(kTexts); ++n)
            EXPECT_EQ(next.sv().Text[n]->text(), kTexts[n]) << locale.name << " " << n;
        EXPECT_EQ(next.sv().Current->text(), u"lone \uFFFD") << locale.name;
        for (std::size_t n = 0; n < std::size(kHot); ++n)
            EXPECT_EQ(next.sv().Hot[n]->text(), kHot[n]) << locale.name << " " << n;
    }
}

struct PreparedCase {
    const char* name;
    std::string store;
    std::string hotkey; // the settings file's data for entry 0's hotkey
    std::u16string text, hot;
};

TEST_F(StoreLocaleTest, StoresOfEarlierVersionsAndOfEitherSystemReadTheSameUnderEveryLocale) {
    const std::string T = "[Begin new text entry]\r\n";
    const PreparedCase cases[] = {
        {"UTF-8 of the Linux program", T + "caf\xc3\xa9 \xce\xa9 \xf0\x9f\x91\x8d\r\n", "\xc3\xa9",
         u"caf\u00e9 \u03a9 \U0001F44D", u"\u00e9"},
        {"UTF-8 after the mark, from Windows", "\xef\xbb\xbf" + T + "\xe4\xb8\xad\r\n",
         "\xe4\xb8\xad", u"\u4e2d", u"\u4e2d"},
        {"an 8-bit store and settings of an earlier version", T + "caf\xe9 na\xefve\r\n", "\xe9",
         u"caf\u00e9 na\u00efve", u"\u00e9"},
    };
    for (const Locale& locale : locales.all()) {
        InLocale in(locale, locales);
        ASSERT_TRUE(in.ok()) << locale.name;
        for (const auto& c : cases) {
            writeFile(store, c.store);
            writeFile(settingsFile, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\ovx\\svlt]\n"
                                    "\"Shortcut Key For Entry 0\"=\"" +
                                        c.hotkey + "\"\n");
            LinuxRun run(dir);
            run.storage.LoadData();
            EXPECT_EQ(run.sv().Text[0]->text(), c.text) << locale.name << ": " << c.name;
            EXPECT_EQ(run.sv().Hot[0]->text(), c.hot) << locale.name << ": " << c.name;
            // Saved again, the store is UTF-8, and a second save leaves it byte for byte.
            ASSERT_TRUE(run.storage.SaveData());
            std::string once = readFile(store);
            EXPECT_NE(once.find(T + fake::utf8(c.text) + "\r\n"), std::string::npos)
                << locale.name << ": " << c.name;
            ASSERT_TRUE(run.storage.SaveData());
            EXPECT_EQ(readFile(store), once) << locale.name << ": " << c.name;
        }
    }
}

// A store whose CR LF an editor rewrote as LF keeps its texts through a load and a save; a file
// with any CR LF is read as the program writes it, a lone LF staying inside its line.
TEST_F(StoreLocaleTest, AStoreWithLfLineEndsKeepsItsTextsThroughALoadAndASave) {
    struct Case {
        const char* name;
        std::string file;
        std::u16string first, second, current;
    };
    const std::string T = "[Begin new text entry]", L = "[Last text on clipboard]";
    const Case cases[] = {
        {"LF only", T + "\nHello\nworld\n" + T + "\nsecond\n" + L + "\nlast\n", u"Hello\r\nworld",
         u"second", u"last"},
        {"mixed", T + "\r\nHello\nworld\r\n" + T + "\r\nsecond\nline\r\n", u"Hello\nworld",
         u"second\nline", u""},
    };
    for (const Case& c : cases) {
        writeFile(store, c.file);
        std::string saved;
        for (int run = 0; run < 2; ++run) {
            LinuxRun r(dir);
            ASSERT_TRUE(r.storage.LoadData());
            r.sv().Recent[0]->setText(r.sv().Current->text()); // as start-up does after the load
            EXPECT_EQ(r.sv().Text[0]->text(), c.first) << c.name << " " << run;
            EXPECT_EQ(r.sv().Text[1]->text(), c.second) << c.name << " " << run;
            EXPECT_EQ(r.sv().Current->text(), c.current) << c.name << " " << run;
            ASSERT_TRUE(r.storage.SaveData());
            if (run == 1) {
                EXPECT_EQ(readFile(store), saved) << c.name << ": a second save";
            }
            saved = readFile(store);
        }
        EXPECT_TRUE(saved.starts_with(T + "\r\n")) << c.name;
    }
}

} // namespace
} // namespace snipvault
