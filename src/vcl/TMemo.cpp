#include "TMemo.h"

#include "TForm.h"

TMemo::TMemo(TForm* Owner) : QPlainTextEdit(Owner), owner_(Owner)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WordWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
}

void TMemo::SetBounds(int left, int top, int width, int height)
{
    setGeometry(QRect(QPoint(left, top) + owner_->ClientOrigin(), QSize(width, height)));
}

void TMemo::SetLines(const QStringList& lines)
{
    setPlainText(lines.join(QLatin1Char('\n')));
}
