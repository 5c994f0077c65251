// The floor that the viewer's start-up is held against: a bare Qt program that opens a
// window with a QTextBrowser showing a short page, lets it paint, saves a picture of the
// window and exits, as `qvview --screenshot=FILE.png` does with a book. It is no part of
// the viewer, which reaches Qt only through platform/; bench_Startup runs it in turns
// with the viewer.
//
//     qt_floor FILE.png [WIDTH HEIGHT]
//
// The window is 800 by 600 unless a size is given: bench_Startup gives the size of the
// viewer's own picture, since encoding the picture is a large share of both runs.

#include <QApplication>
#include <QPixmap>
#include <QTextBrowser>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: qt_floor FILE.png [WIDTH HEIGHT]\n");
        return 2;
    }
    const int width = argc == 4 ? std::atoi(argv[2]) : 800;
    const int height = argc == 4 ? std::atoi(argv[3]) : 600;
    if (width <= 0 || height <= 0 || width > 10000 || height > 10000) {
        std::fprintf(stderr, "qt_floor: a size is two numbers from 1 to 10000\n");
        return 2;
    }
    QTextBrowser browser;
    browser.setHtml("<h1>Welcome</h1><p>A <b>short</b> page, the kind a book opens with, "
                    "with a <a href=\"next.htm\">link</a> and a list:</p>"
                    "<ul><li>one</li><li>two</li></ul>");
    browser.resize(width, height);
    browser.show();
    QApplication::processEvents();
    if (!browser.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "qt_floor: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
