// The stand-in for the handheld's web browser: a reader for the project's own Markdown pages.
#pragma once

#include <QDialog>
#include <QString>

// Gives the dialog the page at `path`, and buttons to go back from a link and to close.
void fill_browser(QDialog& dialog, const QString& path);
