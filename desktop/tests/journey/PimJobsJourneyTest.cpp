// A user's PIM jobs, in each window, on one demo run: bookmarks kept in step
// with Firefox's and Chromium's profiles both ways, an iPhone backup from the
// folder the settings name moved onto the phone, and a song's information
// looked up and saved. Each result is read where it lands: the browsers'
// own files, the phone's browser through its service, the phone root's
// files, the song file's tags (ffprobe), the texts on screen (tesseract).
#include "JourneySupport.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace journey;

namespace {

// The user's own files, made before the demo's first start as a user has
// them: a Firefox profile (profiles.ini, places.sqlite with a bookmark in
// its "Zelto Bookmarks" folder), a Chromium profile whose Bookmarks file
// holds one there too, both browsers installed for the user (their desktop
// entries), an iPhone backup with a photo, a video and a wallpaper in the
// folder the settings name, and the demo library's songs, the second one
// stripped of its title and year ("Track 02", its track "2/3" kept).
const char* const kUserFiles = R"SH(
set -eu
home=$1 src=$2
demo=$home/.local/share/Orbilo/demo
dh=$demo/home
mkdir -p "$dh/.mozilla/firefox/abcd1234.default-esr" "$dh/.config/chromium/Default" "$demo/config/Orbilo" \
  "$demo/data/applications"
printf '[Profile0]\nName=default-esr\nIsRelative=1\nPath=abcd1234.default-esr\nDefault=1\n\n[General]\nStartWithLastProfile=1\nVersion=2\n' \
  >"$dh/.mozilla/firefox/profiles.ini"
python3 - "$dh/.mozilla/firefox/abcd1234.default-esr/places.sqlite" "$src/pim/tests/bookmarks/places.schema.sql" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.executescript(open(sys.argv[2]).read())
db.executescript("""
INSERT INTO moz_bookmarks(id, type, parent, position, title, guid) VALUES
 (1, 2, 0, 0, '', 'root________'), (2, 2, 1, 0, 'menu', 'menu________'), (3, 2, 1, 1, 'toolbar', 'toolbar_____'),
 (4, 2, 1, 2, 'tags', 'tags________'), (5, 2, 1, 3, 'unfiled', 'unfiled_____'), (6, 2, 1, 4, 'mobile', 'mobile______'),
 (7, 2, 3, 0, 'Zelto Bookmarks', 'zeltofolder1');
INSERT INTO moz_places(id, url, guid) VALUES (1, 'https://firefox.example/', 'placefirefox');
INSERT INTO moz_bookmarks(id, type, fk, parent, position, title, guid) VALUES (8, 1, 1, 7, 0, 'Made in Firefox', 'madefirefox1');
""")
db.commit()
PY
python3 - "$dh/.config/chromium/Default/Bookmarks" <<'PY'
import json, sys
def folder(id, name, children):
    return {"children": children, "date_added": "13350000000000000", "date_modified": "0", "guid": "g-" + id,
            "id": id, "name": name, "type": "folder"}
made = {"date_added": "13350000000000000", "guid": "g-5", "id": "5", "name": "Made in Chromium", "type": "url",
        "url": "https://chromium.example/"}
roots = {"bookmark_bar": folder("1", "Bookmarks bar", [folder("4", "Zelto Bookmarks", [made])]),
         "other": folder("2", "Other bookmarks", []), "synced": folder("3", "Mobile bookmarks", [])}
json.dump({"checksum": "0" * 32, "roots": roots, "version": 1}, open(sys.argv[1], "w"), indent=3)
PY
for b in firefox-esr chromium; do
  printf '[Desktop Entry]\nType=Application\nName=%s\nExec=%s %%u\n' "$b" "$b" >"$demo/data/applications/$b.desktop"
done
backups="$dh/iPhone Backups"
python3 "$src/vaultra/migration/tests/reader/make_backup.py" "$backups" "$dh/unused-library.xml" sources
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=320x240 -frames:v 1 "$home/IMG_0101.JPG"
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=size=160x120:rate=10 -t 1 -pix_fmt yuv420p "$home/IMG_0102.MP4"
python3 - "$src/vaultra/migration/tests/reader" "$backups/fedcba9876543210fedcba9876543210fedcba98" \
  "$home/IMG_0101.JPG" "$home/IMG_0102.MP4" <<'PY'
import os, shutil, sys
sys.path.insert(0, sys.argv[1])
import make_backup as m
folder = sys.argv[2]
records = [("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0101.JPG", sys.argv[3]),
           ("CameraRollDomain", "Media/DCIM/100APPLE/IMG_0102.MP4", sys.argv[4]),
           ("HomeDomain", "Library/SpringBoard/HomeBackgroundThumbnail.jpg", sys.argv[3])]
with open(os.path.join(folder, "Manifest.mbdb"), "ab") as manifest:
    for domain, path, source in records:
        manifest.write(m.mbdb_record(domain, path, filelen=os.path.getsize(source), props=[("k", "v")]))
        shutil.copyfile(source, os.path.join(folder, m.file_id(domain, path)))
PY
printf '[iPhoneMigration]\nbackupFolder=%s\n' "$backups" >>"$demo/config/Orbilo/Orbilo.conf"
music="$home/Orbilo Demo/Music/Orbilo Demo Library"
mkdir -p "$music" "$home/Orbilo Demo/Pictures/Zelto/Harbour Walk"
n=0
for song in "262 Paper Lanterns" "392 Quiet Orbit" "523 Salt and Cedar"; do
  n=$((n + 1)); tone=${song%% *}; title=${song#* }
  if [ $n = 2 ]; then tags=(--tt "Track 02"); else tags=(--tt "$title" --ty 2025); fi
  ffmpeg -nostdin -loglevel error -f lavfi -i "sine=frequency=$tone:duration=20" -f wav - \
    | lame --quiet "${tags[@]}" --ta "The Demo Library" --tl "Home Shelf" --tn "$n/3" --tg Acoustic - \
      "$music/0$n $title.mp3"
done
touch "$demo/library.seeded"
)SH";

// The window's places, as the demo lays it out on the 1280 x 800 screen.
const QPoint kLiveSyncSettingsRow = kWindow.topLeft() + QPoint(95, 209);
const QPoint kLiveTransferRow = kWindow.topLeft() + QPoint(95, 174);
const QPoint kLiveBookmarkSettings = kWindow.topLeft() + QPoint(793, 601);
const QPoint kLiveBrowserList = kWindow.topLeft() + QPoint(750, 253);
const QPoint kLiveBookmarkBox = kWindow.topLeft() + QPoint(307, 192);
const QPoint kLiveEmptyPage = kWindow.topLeft() + QPoint(700, 560);
const QPoint kLiveSyncButton = kWindow.topLeft() + QPoint(150, 679);
const QPoint kLiveGetStarted = kWindow.topLeft() + QPoint(686, 198);
const QPoint kLiveMusicTab = kWindow.topLeft() + QPoint(226, 72);
const QPoint kLiveGroupButton = kWindow.topLeft() + QPoint(360, 135);
const QPoint kLiveSongsItem = kWindow.topLeft() + QPoint(344, 201);
const QPoint kClassicMusicTab = kWindow.topLeft() + QPoint(226, 72);
const QPoint kClassicNewPhoneSave = kWindow.topLeft() + QPoint(509, 340);
const QPoint kClassicTransferTab = kWindow.topLeft() + QPoint(200, 178);
const QPoint kClassicSettingsTab = kWindow.topLeft() + QPoint(387, 178);
const QPoint kClassicBookmarkSettings = kWindow.topLeft() + QPoint(1040, 424);
const QPoint kClassicBrowserList = kWindow.topLeft() + QPoint(536, 194);
const QPoint kClassicGetStarted = kWindow.topLeft() + QPoint(89, 308);
// The window's Back arrow: the sync pages cover the page's row of buttons.
const QPoint kClassicBack = kWindow.topLeft() + QPoint(28, 72);
// The migration window's buttons (OK, Start, Finish in turn) at its bottom
// right, from its own place on the screen.
const QPoint kMigrationButtonFromCorner(-49, -21);

// The older window's Settings tab, clicked as a user clicks it until its
// page has asked for the phone's media: a click that lands while the window
// still turns from the new phone's page, or on a tip that shows up late, is
// lost, and the tab is clicked again. The output's offset after the page's
// answer, -1 when none came.
qsizetype openClassicSettingsTab(Script& run, qsizetype after)
{
    const QDeadlineTimer guard(120000); // against a hang only
    qsizetype found = -1;
    do {
        closeFirstRunTip();
        if (!clickAt(kClassicSettingsTab))
            return -1;
        found = waitForAfter(run, "PCSyncSettingsViewController:updateDeviceMediaInfoFinish", after,
                             int(std::min<qint64>(guard.remainingTime(), 15000)));
    } while (found < 0 && !guard.hasExpired());
    return found;
}

const QString kPhoneBookmark = QStringLiteral("Made on the phone");
const QString kPhoneUrl = QStringLiteral("https://phone.example/");

// A program's exit code and standard output; -1 when it did not end.
int runTool(const QString& program, const QStringList& arguments, QByteArray* out = nullptr, int milliseconds = 120000)
{
    QProcess tool;
    // One thread: the recogniser's worker threads spin for each other and
    // crawl on a busy machine.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    tool.setProcessEnvironment(environment);
    tool.start(program, arguments);
    if (!tool.waitForFinished(milliseconds) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    if (out)
        *out = tool.readAllStandardOutput();
    return tool.exitCode();
}

// The phone's browser, as the desktop's service calls reach it: a bookmark
// its user adds, and its bookmarks' titles.
bool addPhoneBookmark(const QString& socket, const QString& title, const QString& url)
{
    const QString body = QStringLiteral("<BrowserBookmarkArray xmlns=\"urn:pavex:ruv:webservices\"><BookMark><title>%1"
                                        "</title><url>%2</url></BookMark></BrowserBookmarkArray>")
                             .arg(title.toHtmlEscaped(), url.toHtmlEscaped());
    QByteArray out;
    return runTool(QStringLiteral("curl"), {"-sS", "--fail", "--max-time", "60", "--abstract-unix-socket", socket,
                                            "--data-binary", body, "http://phone/BrowserDataService/addBookmarks"},
                   &out)
               == 0
           && out.contains("<_ID>");
}

QStringList phoneBookmarks(const QString& socket)
{
    QByteArray listed;
    if (curlExit(socket, QStringLiteral("/BrowserDataService/getAllBookmarks"), &listed) != 0)
        return {};
    QStringList titles;
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"));
    for (const auto& match : title.globalMatch(QString::fromUtf8(listed)))
        titles << match.captured(1);
    return titles;
}

// The bookmarks of Firefox's "Zelto Bookmarks" folder as "title|url", read
// from places.sqlite without writing.
QStringList firefoxBookmarks(const QString& places)
{
    QByteArray out;
    runTool(QStringLiteral("python3"),
            {"-c",
             "import sqlite3, sys\n"
             "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
             "for title, url in db.execute(\"SELECT b.title, p.url FROM moz_bookmarks b JOIN moz_places p ON b.fk = p.id \"\n"
             "        \"JOIN moz_bookmarks f ON b.parent = f.id WHERE f.title = 'Zelto Bookmarks' ORDER BY b.title\"):\n"
             "    print(title + '|' + url)\n",
             places},
            &out);
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

// Chromium's Bookmarks file as Chromium reads it: JSON that loads, whose
// checksum is Chromium's own (MD5 over the ids, the UTF-16 titles and the
// addresses of the three roots' nodes in order, each node before its
// children), and the bookmarks of its "Zelto Bookmarks" folder as
// "title|url"; "unreadable" or "checksum" when it is not so.
QStringList chromiumBookmarks(const QString& file)
{
    QByteArray out;
    const int code = runTool(
        QStringLiteral("python3"),
        {"-c",
         "import hashlib, json, sys\n"
         "try:\n"
         "    d = json.load(open(sys.argv[1]))\n"
         "except Exception:\n"
         "    print('unreadable'); sys.exit(0)\n"
         "md5 = hashlib.md5()\n"
         "def node(n):\n"
         "    md5.update(n['id'].encode('utf-8')); md5.update(n['name'].encode('utf-16-le'))\n"
         "    if n['type'] == 'url':\n"
         "        md5.update(b'url'); md5.update(n['url'].encode('utf-8'))\n"
         "    else:\n"
         "        md5.update(b'folder')\n"
         "        for c in n.get('children', []): node(c)\n"
         "for k in ('bookmark_bar', 'other', 'synced'):\n"
         "    if k in d['roots']: node(d['roots'][k])\n"
         "if d.get('checksum') != md5.hexdigest():\n"
         "    print('checksum'); sys.exit(0)\n"
         "for f in d['roots']['bookmark_bar']['children']:\n"
         "    if f['type'] == 'folder' and f['name'] == 'Zelto Bookmarks':\n"
         "        for c in sorted(f['children'], key=lambda c: c['name']):\n"
         "            if c['type'] == 'url': print(c['name'] + '|' + c['url'])\n",
         file},
        &out);
    if (code != 0)
        return {QStringLiteral("unreadable")};
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
}

// A part of the screen as the recogniser reads it best: in grey, the band
// of a selected row (white words on its deep blue) turned into black words
// on white, and twice the size, for the window's small type.
QImage forReading(const QImage& screen, const QRect& area)
{
    const QImage colour = screen.copy(area).convertToFormat(QImage::Format_RGB32);
    QImage part = colour.convertToFormat(QImage::Format_Grayscale8);
    const auto selectionBlue = [](QRgb pixel) {
        return std::abs(qRed(pixel) - 21) + std::abs(qGreen(pixel) - 117) + std::abs(qBlue(pixel) - 152) < 60;
    };
    for (int y = 0; y < part.height(); ++y) {
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < colour.width(); ++x) {
            if (selectionBlue(colour.pixel(x, y))) {
                first = first < 0 ? x : first;
                last = x;
                ++count;
            }
        }
        if (count < 40)
            continue;
        // The band's blue becomes the page's white, its white words black.
        uchar* line = part.scanLine(y);
        for (int x = first; x <= last; ++x)
            line[x] = selectionBlue(colour.pixel(x, y)) ? uchar(255) : uchar(255 - line[x]);
    }
    return part.scaled(part.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The words on a part of the screen, read as a user reads them.
QString textOn(const QImage& screen, const QRect& area, const QString& scratch)
{
    const QString png = scratch + QStringLiteral("/ocr.png");
    if (!forReading(screen, area).save(png))
        return {};
    QByteArray out;
    runTool(QStringLiteral("tesseract"), {png, "stdout"}, &out);
    QFile::remove(png);
    return QString::fromUtf8(out).simplified();
}

// Where a word shows on a part of the screen (its middle), as a user finds
// it by reading; null when it does not.
QPoint findWord(const QImage& screen, const QRect& area, const QString& word, const QString& scratch)
{
    const QString png = scratch + QStringLiteral("/ocr-find.png");
    if (!forReading(screen, area).save(png))
        return {};
    QByteArray out;
    runTool(QStringLiteral("tesseract"), {png, "stdout", "tsv"}, &out);
    QFile::remove(png);
    // level page block paragraph line word left top width height confidence text
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 12 && QString::fromUtf8(fields[11]).trimmed() == word) {
            const QRect box(fields[6].toInt() / 2, fields[7].toInt() / 2, fields[8].toInt() / 2, fields[9].toInt() / 2);
            return area.topLeft() + box.center();
        }
    }
    return {};
}

// Reads the words of a part of the screen until they hold what is looked
// for (a window paints its texts after it shows); the last words read.
QString waitForText(const QRect& area, const std::function<bool(const QString&)>& holds, const QString& scratch,
                    int milliseconds = 60000)
{
    QString text;
    bool shown = false;
    waitForScreen([&](const QImage& image) { return holds(text = textOn(image, area, scratch)); }, milliseconds, &shown);
    return text;
}

// What a text of the window would show were it a localisation key, not its
// text: a word of capitals or joined by an underscore, or a placeholder.
// Paths (a folder shown) are no words.
QStringList keysIn(const QString& text)
{
    static const QRegularExpression key(QStringLiteral(
        R"(^(\[?[A-Za-z]+_[A-Za-z_]+\]?|[A-Z]{6,}|.*Songinformationupdated.*|\[[A-Z_]+\])[.,:;]?$)"));
    QStringList found;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!word.contains(u'/') && key.match(word).hasMatch())
            found << word;
    }
    return found;
}

// The focused top-level window's bounds; null while none is known.
QRect focusedWindow()
{
    QByteArray out;
    if (runTool(QStringLiteral("xdotool"), {"getwindowfocus", "getwindowgeometry", "--shell"}, &out, 30000) != 0)
        return {};
    QHash<QString, int> values;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> pair = line.split('=');
        if (pair.size() == 2)
            values.insert(QString::fromLatin1(pair[0]), pair[1].toInt());
    }
    return QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
}

// Waits until a window other than the main one has the keys; its bounds.
QRect waitForDialog(int milliseconds)
{
    QRect dialog;
    const QDeadlineTimer deadline(milliseconds); // guards against a hang only
    while (((dialog = focusedWindow()).isEmpty() || dialog == kWindow) && !deadline.hasExpired())
        QTest::qWait(200);
    return dialog == kWindow ? QRect() : dialog;
}

// Waits until the focused window is another than the given one.
bool waitForOtherWindow(const QRect& was, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds); // guards against a hang only
    QRect now;
    while (((now = focusedWindow()).isEmpty() || now == was) && !deadline.hasExpired())
        QTest::qWait(200);
    return !now.isEmpty() && now != was;
}

// Whether any pixel of the area differs between the two images.
bool differs(const QImage& one, const QImage& other, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (one.pixel(x, y) != other.pixel(x, y))
                return true;
        }
    }
    return false;
}

// Clicks, then waits until the area of the screen changes.
bool clickAndWaitForChange(QPoint point, const QRect& area, int milliseconds)
{
    const QImage before = grabScreen();
    if (!clickAt(point))
        return false;
    bool shown = false;
    waitForScreen([&](const QImage& image) { return differs(image, before, area); }, milliseconds, &shown);
    return shown;
}

// Waits until a file is there and no longer grows.
bool waitForFile(const QString& path, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds); // guards against a hang only
    qint64 last = -1;
    while (!deadline.hasExpired()) {
        const QFileInfo info(path);
        if (info.exists() && info.size() > 0 && info.size() == last)
            return true;
        last = info.exists() ? info.size() : -1;
        QTest::qWait(300);
    }
    return false;
}

// A song file's tags as ffprobe reads them, keys in lower case.
QHash<QString, QString> songTags(const QString& path)
{
    QByteArray out;
    QHash<QString, QString> tags;
    if (runTool(QStringLiteral("ffprobe"), {"-v", "error", "-show_entries", "format_tags", "-of", "default=nw=1", path},
                &out)
        != 0)
        return tags;
    for (const QString& line : QString::fromUtf8(out).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (line.startsWith(QLatin1String("TAG:")) && equals > 0)
            tags.insert(line.mid(4, equals - 4).toLower(), line.mid(equals + 1));
    }
    return tags;
}


// The window a case runs in: "live" or "classic".
class PimJobsJourney : public RunScriptFixture, public ::testing::WithParamInterface<std::string>
{
protected:
    void SetUp() override
    {
        RunScriptFixture::SetUp();
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "runs on an X server (CTest starts it under on-xvfb.sh)";
        for (const char* tool : {"xdotool", "ffprobe", "ffmpeg", "lame", "tesseract", "curl"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << "needs " << tool << " (scripts/install-deps)";
        }
        demo = homePath() + QStringLiteral("/.local/share/Orbilo/demo");
        QProcess prepare;
        prepare.setProcessChannelMode(QProcess::MergedChannels);
        prepare.start(QStringLiteral("bash"),
                      {"-c", QString::fromUtf8(kUserFiles), "user-files", homePath(), QStringLiteral(ORBILO_SOURCE_DIR)});
        ASSERT_TRUE(prepare.waitForFinished(300000));
        ASSERT_EQ(prepare.exitCode(), 0) << prepare.readAll().toStdString();
    }

    QString demoHome() const { return demo + QStringLiteral("/home"); }
    QString phoneRoot() const { return demo + QStringLiteral("/phone-root"); }
    QString places() const
    {
        return demoHome() + QStringLiteral("/.mozilla/firefox/abcd1234.default-esr/places.sqlite");
    }
    QString chromiumFile() const { return demoHome() + QStringLiteral("/.config/chromium/Default/Bookmarks"); }
    QString song() const
    {
        return homePath() + QStringLiteral("/Orbilo Demo/Music/Orbilo Demo Library/02 Quiet Orbit.mp3");
    }

    // Picks a browser in the page's list: the list opened, the entry taken
    // with the keys (from the entry shown: up for Chrome, down for Firefox).
    void pickBrowser(Script& run, bool classic, const char* key, const QByteArray& browser)
    {
        const qsizetype before = run.outputSize();
        if (classic) {
            // The older page's list is a menu below the button, Chrome
            // first; the choice writes the row, which turns the category on.
            const QImage shownBefore = grabScreen();
            const QRect menu = popupAfter([&] { return clickAt(kClassicBrowserList); }, shownBefore,
                                          kClassicBrowserList + QPoint(-70, 10));
            ASSERT_FALSE(menu.isEmpty()) << "no browser menu";
            ASSERT_TRUE(clickAt(QPoint(menu.left() + 30, menu.top() + (browser == "Chrome" ? 12 : 36))));
            bool chosen = false;
            waitForScreen(
                [&](const QImage& image) {
                    return differs(image, shownBefore, QRect(kClassicBrowserList - QPoint(50, 8), QSize(90, 16)))
                           && !differs(image, shownBefore, QRect(menu.left(), menu.bottom() - 4, menu.width(), 4));
                },
                30000, &chosen);
            ASSERT_TRUE(chosen) << "the browser shown did not change";
            return;
        }
        // The keys go to the list once it shows (above or below the box,
        // which its entry shown covers); sent earlier, they would change the
        // box itself and leave the list open.
        const QImage shownBefore = grabScreen();
        const QRect above(kLiveBrowserList.x() - 120, kLiveBrowserList.y() - 50, 240, 35);
        const QRect below(kLiveBrowserList.x() - 120, kLiveBrowserList.y() + 16, 240, 35);
        // The box takes clicks again only once the page has taken in the
        // sync's end, which on a loaded machine can come after the log says
        // the sync ended: a click the box did not take is made again.
        bool open = false;
        for (int attempt = 0; attempt < 6 && !open; ++attempt) {
            ASSERT_TRUE(clickAt(kLiveBrowserList));
            waitForScreen(
                [&](const QImage& image) {
                    return differs(image, shownBefore, above) || differs(image, shownBefore, below);
                },
                10000, &open);
        }
        ASSERT_TRUE(open) << "no browser list";
        ASSERT_TRUE(xdotool({"key", key, "key", "Return"}));
        ASSERT_GE(waitForAfter(run, "QVSyncSettingContactVC:syncApp", before, 30000), 0) << run.tail();
    }

    // The phone's sync, by the window's Sync button, until the bookmarks of
    // the browser (its module) are synchronised.
    void sync(Script& run, bool classic, int module)
    {
        const qsizetype before = run.outputSize();
        const QByteArray done = "PIM step: mode " + QByteArray::number(module) + " synchronised";
        if (classic) {
            ASSERT_GE(beginSyncInTheOlderWindow(run), 0) << "no sync began\n" << run.tail();
        } else {
            // A tip may take the first click; the next starts the sync. A
            // click is given again only while the window has not taken one:
            // once the sync runs, the Stop button stands where Sync stood.
            for (int attempt = 0; attempt < 3; ++attempt) {
                ASSERT_TRUE(clickAt(kLiveSyncButton));
                if (waitForAfter(run, "OBLDeviceSync:AutoSync:Begin", before, 30000) >= 0)
                    break;
            }
        }
        EXPECT_GE(waitForAfter(run, done, before, 300000), 0) << run.tail();
        // The run's end reaches the window before the next job.
        waitForAfter(run, "syncDeviceThread: files and PIM synchronised", before, 60000);
    }

    QString demo;
};

} // namespace

// Bookmarks, migration and song information, one demo run per window.
TEST_P(PimJobsJourney, bookmarksMigrationAndSongInformation)
{
    const bool classic = GetParam() == "classic";
    const QString prefix = QString::fromStdString(GetParam());
    const QString socket = socketName(classic ? "pimjobs-classic" : "pimjobs-live");
    QElapsedTimer wall;
    wall.start();
    Script run(environment());
    QStringList arguments{"--no-build", "--socket", socket};
    if (classic)
        arguments << "--classic";
    ASSERT_TRUE(run.start(arguments));
    ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
    ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 120000)) << run.tail();
    // The live window asks whether the phone's browser shares its bookmarks
    // (its Sync settings offer them then); the older one offers them anyway.
    if (!classic) {
        ASSERT_TRUE(run.waitFor("isBrowserAppExistAndSupportBookmark [YES]", 60000)) << run.tail();
    }
    ASSERT_TRUE(addPhoneBookmark(socket, kPhoneBookmark, kPhoneUrl));
    bool shown = false;
    waitForScreen([](const QImage& image) { return image.pixel(kWindow.center()) != qRgb(0, 0, 0); }, 120000, &shown);
    ASSERT_TRUE(shown) << "no window";
    closeFirstRunTip();
    // A sync asked for while the first start's import runs is refused (the
    // window says to wait for the import): the job waits for its end, as the
    // user waits for its bar.
    ASSERT_GE(waitForAfter(run, "PCMediaTask task finished", 0, 300000), 0) << run.tail();

    // --- Bookmarks: Firefox first, then Chromium, each both ways.
    qsizetype after = run.outputSize();
    if (classic) {
        // A new phone: its page first, then Home's settings and the
        // bookmarks row's settings.
        waitForScreen(
            [](const QImage& image) {
                const QRgb pixel = image.pixel(kClassicNewPhoneSave);
                return qRed(pixel) > 200 && qGreen(pixel) > 200;
            },
            60000, &shown);
        ASSERT_TRUE(clickAndWaitForChange(kClassicNewPhoneSave, QRect(kWindow.left(), kWindow.top() + 150, 600, 60), 60000));
        after = openClassicSettingsTab(run, after);
        ASSERT_GE(after, 0) << run.tail();
        ASSERT_TRUE(clickAndWaitForChange(kClassicBookmarkSettings, QRect(kWindow.left(), kWindow.top() + 155, 700, 60),
                                          30000));
    } else {
        ASSERT_TRUE(clickAt(kLiveSyncSettingsRow));
        after = waitForAfter(run, "to:<QVHomeSettingViewController", after, 60000);
        ASSERT_GE(after, 0) << run.tail();
        ASSERT_TRUE(clickAt(kLiveBookmarkSettings));
        after = waitForAfter(run, "to:<QVSyncSettingBookmarkViewController", after, 60000);
        ASSERT_GE(after, 0) << run.tail();
    }
    // The page's texts are filled: the phone's name and the folder, no key.
    const QRect pageArea = classic ? QRect(kWindow.left(), kWindow.top() + 155, 700, 60)
                                   : QRect(kWindow.left() + 280, kWindow.top() + 120, 720, 200);
    const QString pageText = waitForText(
        pageArea,
        [](const QString& text) {
            return text.contains(QLatin1String("Zelto Z5")) && text.contains(QLatin1String("Zelto bookmarks"));
        },
        homePath());
    EXPECT_TRUE(pageText.contains(QLatin1String("Zelto Z5"))) << pageText.toStdString();
    EXPECT_TRUE(pageText.contains(QLatin1String("Zelto bookmarks"))) << pageText.toStdString();
    EXPECT_EQ(keysIn(pageText), QStringList()) << pageText.toStdString();

    ASSERT_NO_FATAL_FAILURE(pickBrowser(run, classic, "Down", "Firefox"));
    if (!classic) {
        const qsizetype box = run.outputSize();
        ASSERT_TRUE(clickAt(kLiveBookmarkBox));
        ASSERT_GE(waitForAfter(run, "QVSyncSettingContactVC:ckbSync_Click", box, 30000), 0) << run.tail();
        ASSERT_TRUE(clickAt(kLiveEmptyPage));
    }
    EXPECT_TRUE(grabScreen().save(shotPath(prefix + QStringLiteral("-bookmarks-page"))));
    ASSERT_NO_FATAL_FAILURE(sync(run, classic, 6));
    EXPECT_EQ(firefoxBookmarks(places()), (QStringList{"Made in Firefox|https://firefox.example/",
                                                       "Made on the phone|https://phone.example/"}));
    EXPECT_TRUE(phoneBookmarks(socket).contains(QStringLiteral("Made in Firefox"))) << phoneBookmarks(socket).join(u',').toStdString();

    ASSERT_NO_FATAL_FAILURE(pickBrowser(run, classic, "Up", "Chrome"));
    ASSERT_NO_FATAL_FAILURE(sync(run, classic, 5));
    EXPECT_EQ(chromiumBookmarks(chromiumFile()),
              (QStringList{"Made in Chromium|https://chromium.example/", "Made in Firefox|https://firefox.example/",
                           "Made on the phone|https://phone.example/"}));
    EXPECT_EQ(runTool(QStringLiteral("python3"), {"-c", "import json, sys; json.load(open(sys.argv[1]))", chromiumFile()}),
              0);
    EXPECT_TRUE(phoneBookmarks(socket).contains(QStringLiteral("Made in Chromium")))
        << phoneBookmarks(socket).join(u',').toStdString();
    EXPECT_TRUE(grabScreen().save(shotPath(prefix + QStringLiteral("-bookmarks-synced"))));
    std::printf("[ journey  ] %s bookmarks done at %.1f s\n", GetParam().c_str(), wall.elapsed() / 1000.0);

    // --- The migration from the backup folder the settings name.
    if (classic) {
        // Back to the settings page, whose row of buttons shows again.
        ASSERT_TRUE(clickAndWaitForChange(kClassicBack, QRect(kWindow.left(), kWindow.top() + 160, 700, 40), 30000));
        ASSERT_TRUE(clickAndWaitForChange(kClassicTransferTab, QRect(kWindow.left(), kWindow.top() + 220, 700, 100),
                                          30000));
        ASSERT_TRUE(clickAt(kClassicGetStarted));
    } else {
        after = run.outputSize();
        ASSERT_TRUE(clickAt(kLiveTransferRow));
        ASSERT_GE(waitForAfter(run, "to:<QVTransferViewController", after, 60000), 0) << run.tail();
        ASSERT_TRUE(clickAt(kLiveGetStarted));
    }
    QRect window = waitForDialog(60000);
    ASSERT_FALSE(window.isEmpty()) << "no migration window";
    const QPoint windowButton = window.bottomRight() + kMigrationButtonFromCorner;
    // The backups listed, each named with its date; the first (newest) chosen.
    const QString table = waitForText(
        window,
        [](const QString& text) {
            return text.contains(QLatin1String("Ann phone")) && text.contains(QLatin1String("iPhone Backups"));
        },
        homePath());
    EXPECT_TRUE(table.contains(QLatin1String("Ann phone"))) << table.toStdString();
    EXPECT_TRUE(table.contains(QLatin1String("iPhone Backups"))) << "the folder shown: " << table.toStdString();
    EXPECT_EQ(keysIn(table), QStringList()) << table.toStdString();
    ASSERT_TRUE(clickAndWaitForChange(windowButton, window.adjusted(5, 5, -5, -60), 30000));
    const qsizetype migration = run.outputSize();
    ASSERT_TRUE(clickAt(windowButton));
    EXPECT_GE(waitForAfter(run, "<iPhoneMigrationOperation> kind:7 found", migration, 300000), 0) << run.tail();
    const QString phoneFolder = phoneRoot() + QStringLiteral("/storage/emulated/0/Pictures/Ann phone_SERIAL9/");
    const QString backup = demoHome() + QStringLiteral("/iPhone Backups/fedcba9876543210fedcba9876543210fedcba98/");
    for (const char* name : {"IMG_0101.JPG", "IMG_0102.MP4"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(waitForFile(phoneFolder + QLatin1String(name), 120000)) << run.tail();
        const QString id = QString::fromLatin1(
            QCryptographicHash::hash("CameraRollDomain-Media/DCIM/100APPLE/" + QByteArray(name), QCryptographicHash::Sha1)
                .toHex());
        EXPECT_EQ(fileBytes(phoneFolder + QLatin1String(name)), fileBytes(backup + id));
    }
    // The wallpaper: set on the phone, the backup's orange image, which the
    // window reports as done.
    const QString wallpaper = phoneRoot() + QStringLiteral("/data/system/wallpaper.png");
    ASSERT_TRUE(waitForFile(wallpaper, 120000)) << run.tail();
    const QImage set(wallpaper);
    ASSERT_FALSE(set.isNull());
    const QRgb middle = set.pixel(set.width() / 2, set.height() / 2);
    EXPECT_TRUE(qRed(middle) > 200 && qGreen(middle) > 100 && qGreen(middle) < 160 && qBlue(middle) < 60)
        << std::hex << middle;
    // The end: every row's text, once the window offers Finish.
    QImage screen = waitForScreen(
        [&](const QImage& image) {
            return textOn(image, QRect(windowButton - QPoint(50, 14), QSize(100, 28)), homePath()).contains(QLatin1String("Finish"));
        },
        120000, &shown);
    const QString rows = waitForText(
        window, [](const QString& text) { return text.count(QLatin1String("Done")) >= 4; }, homePath());
    EXPECT_TRUE(grabScreen().save(shotPath(prefix + QStringLiteral("-migration"))));
    EXPECT_GE(rows.count(QLatin1String("Done")), 4) << rows.toStdString();
    EXPECT_EQ(keysIn(rows), QStringList()) << rows.toStdString();
    ASSERT_TRUE(shown) << rows.toStdString();
    ASSERT_TRUE(clickAt(windowButton));
    ASSERT_TRUE(waitForOtherWindow(window, 30000));
    std::printf("[ journey  ] %s migration done at %.1f s\n", GetParam().c_str(), wall.elapsed() / 1000.0);

    // --- Song information: the stripped song looked up and saved.
    if (classic) {
        ASSERT_TRUE(clickAndWaitForChange(kClassicMusicTab, QRect(kWindow.left(), kWindow.top() + 200, 900, 150), 60000));
    } else {
        ASSERT_TRUE(clickAt(kLiveMusicTab));
        closeFirstRunTip();
        const QRect menu = popupAfter([&] { return clickAt(kLiveGroupButton); }, grabScreen(), kLiveGroupButton + QPoint(-60, 8));
        ASSERT_FALSE(menu.isEmpty()) << "no grouping menu";
        ASSERT_TRUE(clickAndWaitForChange(kLiveSongsItem, QRect(kWindow.left() + 280, kWindow.top() + 190, 700, 100), 60000));
    }
    // The stripped song's row, found by its title, chosen, then its menu's
    // Get Song Information (its fourth item of six).
    const QRect songList = classic ? QRect(kWindow.left() + 230, kWindow.top() + 240, 500, 110)
                                   : QRect(kWindow.left() + 320, kWindow.top() + 195, 500, 110);
    QPoint strippedSong;
    waitForScreen(
        [&](const QImage& image) { return !(strippedSong = findWord(image, songList, QStringLiteral("Track"), homePath())).isNull(); },
        60000, &shown);
    ASSERT_TRUE(shown) << "no song titled Track 02";
    ASSERT_TRUE(clickAt(strippedSong));
    const QRect menu = popupAfter([&] { return clickAt(strippedSong, 3); }, grabScreen(), strippedSong);
    ASSERT_GE(menu.height(), 5 * 20) << "no song menu";
    const int items = menu.height() >= 6 * 21 ? 6 : 5;
    const QPoint information(menu.left() + 40, menu.top() + menu.height() * (items == 6 ? 7 : 5) / (2 * items));
    ASSERT_TRUE(clickAt(information));
    const QRect dialog = waitForDialog(60000);
    ASSERT_FALSE(dialog.isEmpty()) << "no song information window";
    const QString opened = waitForText(
        dialog, [](const QString& text) { return text.contains(QLatin1String("Look Up Songs")); }, homePath());
    EXPECT_TRUE(opened.contains(QLatin1String("Look Up Songs"))) << opened.toStdString();
    EXPECT_EQ(keysIn(opened), QStringList()) << opened.toStdString();
    const QPoint lookUp(dialog.left() + 50, dialog.bottom() - 24);
    const QPoint save(dialog.right() - 50, dialog.bottom() - 24);
    ASSERT_TRUE(clickAt(lookUp));
    // Found: Save comes on (black, no longer grey).
    screen = waitForScreen(
        [&](const QImage& image) {
            int dark = 0;
            for (int y = save.y() - 6; y <= save.y() + 6; ++y)
                for (int x = save.x() - 25; x <= save.x() + 25; ++x) {
                    const QRgb pixel = image.pixel(x, y);
                    dark += qRed(pixel) + qGreen(pixel) + qBlue(pixel) < 200;
                }
            return dark > 10;
        },
        300000, &shown);
    EXPECT_TRUE(screen.copy(dialog).save(shotPath(prefix + QStringLiteral("-song-information"))));
    ASSERT_TRUE(shown) << "no match";
    const qsizetype saving = run.outputSize();
    ASSERT_TRUE(clickAt(save));
    ASSERT_GE(waitForAfter(run, "PCOpUpdateSongInfomation main exit", saving, 300000), 0) << run.tail();
    // The confirmation: its title and text, then OK.
    ASSERT_TRUE(waitForOtherWindow(dialog, 60000));
    const QRect box = waitForDialog(60000);
    ASSERT_FALSE(box.isEmpty()) << "no confirmation";
    const QString confirmation = waitForText(
        box, [](const QString& text) { return text.contains(QLatin1String("1 of 1 songs were updated")); }, homePath());
    EXPECT_TRUE(confirmation.contains(QLatin1String("Song information updated"))) << confirmation.toStdString();
    EXPECT_TRUE(confirmation.contains(QLatin1String("1 of 1 songs were updated"))) << confirmation.toStdString();
    EXPECT_EQ(keysIn(confirmation), QStringList()) << confirmation.toStdString();
    EXPECT_TRUE(grabScreen().save(shotPath(prefix + QStringLiteral("-song-saved"))));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    const QHash<QString, QString> tags = songTags(song());
    EXPECT_EQ(tags.value("title"), QStringLiteral("Quiet Orbit"));
    EXPECT_EQ(tags.value("track"), QStringLiteral("2/3"));
    EXPECT_EQ(tags.value("date"), QStringLiteral("2025"));
    std::printf("[ journey  ] %s song information done at %.1f s\n", GetParam().c_str(), wall.elapsed() / 1000.0);

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    std::printf("[ journey  ] %s case wall time %.1f s\n", GetParam().c_str(), wall.elapsed() / 1000.0);
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

// The older window's first bookmarks sync with Chromium and Firefox
// profiles present: the row ticked on the Settings tab, Sync pressed, and
// no settings page of the bookmarks ever opened. Chrome, the first browser
// there, takes the sync: the phone's bookmarks get Chromium's, and
// Chromium's "Zelto Bookmarks" folder the phone's.
TEST_P(PimJobsJourney, theFirstBookmarksSyncGoesToTheBrowserThereWithoutItsSettingsPage)
{
    if (GetParam() != "classic")
        GTEST_SKIP() << "the older window's rows";
    const QString socket = socketName("pimfirst-classic");
    Script run(environment());
    ASSERT_TRUE(run.start({"--no-build", "--socket", socket, "--classic"}));
    ASSERT_TRUE(run.waitFor("Orbilo starts on the demo profile", kSeeding)) << run.tail();
    ASSERT_TRUE(run.waitFor("deviceMounted name[Zelto Z5]", 120000)) << run.tail();
    ASSERT_TRUE(addPhoneBookmark(socket, kPhoneBookmark, kPhoneUrl));
    bool shown = false;
    waitForScreen([](const QImage& image) { return image.pixel(kWindow.center()) != qRgb(0, 0, 0); }, 120000, &shown);
    ASSERT_TRUE(shown) << "no window";
    closeFirstRunTip();
    waitForScreen(
        [](const QImage& image) {
            const QRgb pixel = image.pixel(kClassicNewPhoneSave);
            return qRed(pixel) > 200 && qGreen(pixel) > 200;
        },
        60000, &shown);
    ASSERT_TRUE(clickAndWaitForChange(kClassicNewPhoneSave, QRect(kWindow.left(), kWindow.top() + 150, 600, 60), 60000));
    qsizetype after = run.outputSize();
    after = openClassicSettingsTab(run, after);
    ASSERT_GE(after, 0) << run.tail();

    // The bookmarks row, the third: its box ticked.
    const QPoint bookmarksBox = kWindow.topLeft() + QPoint(26, 424);
    ASSERT_TRUE(clickAt(bookmarksBox));
    waitForScreen(
        [&](const QImage& image) {
            int marked = 0;
            for (int y = -3; y <= 3; ++y)
                for (int x = -3; x <= 3; ++x)
                    marked += qGray(image.pixel(bookmarksBox + QPoint(x, y))) < 160;
            return marked > 3;
        },
        30000, &shown);
    Job job(QStringLiteral("classic-bookmarks-first-sync"), homePath() + QStringLiteral("/stalls.log"));
    if (!shown)
        job.keep(grabScreen());
    ASSERT_TRUE(shown) << "the bookmarks row's box is not ticked; kept in " << job.screenshotPath().toStdString();

    ASSERT_NO_FATAL_FAILURE(sync(run, true, 5));
    job.keep(grabScreen());
    EXPECT_EQ(waitForAfter(run, "sync target missing", after, 0), -1) << run.linesWith({"sync target missing"});
    EXPECT_TRUE(phoneBookmarks(socket).contains(QStringLiteral("Made in Chromium")))
        << phoneBookmarks(socket).join(u',').toStdString();
    EXPECT_TRUE(chromiumBookmarks(chromiumFile()).contains(QStringLiteral("Made on the phone|https://phone.example/")))
        << chromiumBookmarks(chromiumFile()).join(u',').toStdString();
    job.finish();

    run.interrupt();
    EXPECT_EQ(run.waitForExit(60000), 0) << run.tail();
    EXPECT_EQ(leftoversOf(homePath()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Windows, PimJobsJourney, ::testing::Values(std::string("live"), std::string("classic")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
