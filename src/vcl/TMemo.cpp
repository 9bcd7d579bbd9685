// SPDX-License-Identifier: MIT
#include "TMemo.h"

// Sets up a wrapping plain-text editor with both scroll bars hidden; SetLines replaces its whole
// text, joining the strings with newlines.
TMemo::TMemo(TForm* Owner) : TWinControl(Owner)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

void TMemo::SetLines(const QStringList& lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
}
