// SPDX-License-Identifier: MIT
#include "FormAccessible.h"

#include "TBevel.h"
#include "TForm.h"
#include "TLabel.h"

#include <QWindow>
#include <algorithm>
#include <unordered_map>

namespace {
// A label as a notification named by its caption: a screen reader presents
// one whenever it shows, which is how a new caption is told without taking
// the focus from the game. It lives exactly as long as its label: the window
// forgets it when the label leaves, so its pointers never dangle.
class LabelAccessible : public QAccessibleInterface {
public:
    LabelAccessible(TForm* form, const TLabel* label) : form_(form), label_(label) { }

    const TLabel* Label() const { return label_; }

    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return form_->windowHandle(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(form_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? label_->Caption() : QString(); }
    void setText(QAccessible::Text, const QString&) override { }
    QAccessible::Role role() const override { return QAccessible::Notification; }

    // The label's rectangle on the screen.
    QRect rect() const override
    {
        const QRect bounds = label_->BoundsRect();
        return QRect(form_->mapToGlobal(form_->ClientOrigin() + bounds.topLeft()), bounds.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.readOnly = true;
        state.invisible = !form_->isVisible();
        return state;
    }

private:
    TForm* form_;
    const TLabel* label_;
};

// Qt owns the interfaces; these are the ids of the labels' ones.
std::unordered_map<const TGraphicControl*, QAccessible::Id>& LabelIds()
{
    static std::unordered_map<const TGraphicControl*, QAccessible::Id> ids;
    return ids;
}

QAccessibleInterface* LabelInterface(TForm* form, const TLabel* label)
{
    auto& ids = LabelIds();
    if (const auto found = ids.find(label); found != ids.end()) {
        if (QAccessibleInterface* known = QAccessible::accessibleInterface(found->second))
            return known;
        ids.erase(found);
    }
    auto* created = new LabelAccessible(form, label);
    ids.emplace(label, QAccessible::registerAccessibleInterface(created));
    return created;
}

QAccessibleInterface* Create(const QString&, QObject* object)
{
    auto* form = dynamic_cast<TForm*>(object);
    return form ? new FormAccessible(form) : nullptr;
}

// Tells assistive technology, when any listens, that a caption changed, and
// forgets the interface of a label that is going away. Screen readers pass
// over a changed name of something that lacks the focus, so the label also
// shows anew.
class LabelObserver : public TControlObserver {
public:
    void CaptionChanged(TForm* form, const TGraphicControl* control) override
    {
        const auto* label = dynamic_cast<const TLabel*>(control);
        if (!label || !QAccessible::isActive())
            return;
        QAccessibleInterface* notice = LabelInterface(form, label);
        QAccessibleEvent renamed(notice, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
        QAccessibleEvent shown(notice, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

    void ControlRemoved(const TGraphicControl* control) override
    {
        auto& ids = LabelIds();
        if (const auto found = ids.find(control); found != ids.end()) {
            QAccessible::deleteAccessibleInterface(found->second);
            ids.erase(found);
        }
    }
};

}  // namespace

void FormAccessible::Install()
{
    static LabelObserver observer;
    QAccessible::installFactory(&Create);
    TGraphicControl::SetObserver(&observer);
}

FormAccessible::FormAccessible(TForm* form) : QAccessibleWidget(form, QAccessible::Window)
{
}

// Every window but the main one is one of the game's dialogs.
QAccessible::Role FormAccessible::role() const
{
    return Form()->IsMainForm() ? QAccessible::Window : QAccessible::Dialog;
}

// A window is named by its caption, shown or not: Qt 6.11 names a dialog
// that was never shown by nothing.
QString FormAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? Form()->windowTitle() : QAccessibleWidget::text(t);
}

TForm* FormAccessible::Form() const
{
    return static_cast<TForm*>(widget());
}

std::vector<const TLabel*> FormAccessible::Labels() const
{
    std::vector<const TLabel*> labels;
    for (const TGraphicControl* control : Form()->GraphicControls()) {
        if (const auto* label = dynamic_cast<const TLabel*>(control))
            labels.push_back(label);
    }
    return labels;
}

// The window's Qt widgets but its bevels, which only frame other controls
// and would read as empty frames.
std::vector<QAccessibleInterface*> FormAccessible::Widgets() const
{
    std::vector<QAccessibleInterface*> widgets;
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
        QAccessibleInterface* widget = QAccessibleWidget::child(i);
        if (widget && !dynamic_cast<const TBevel*>(widget->object()))
            widgets.push_back(widget);
    }
    return widgets;
}

int FormAccessible::childCount() const
{
    return static_cast<int>(Widgets().size() + Labels().size());
}

QAccessibleInterface* FormAccessible::child(int index) const
{
    const std::vector<QAccessibleInterface*> widgets = Widgets();
    const std::vector<const TLabel*> labels = Labels();
    if (index < 0)
        return nullptr;
    const auto at = static_cast<size_t>(index);
    if (at < widgets.size())
        return widgets[at];
    return at - widgets.size() < labels.size() ? LabelInterface(Form(), labels[at - widgets.size()]) : nullptr;
}

int FormAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const std::vector<QAccessibleInterface*> widgets = Widgets();
    if (const auto widget = std::find(widgets.begin(), widgets.end(), child); widget != widgets.end())
        return static_cast<int>(widget - widgets.begin());
    const auto* label = dynamic_cast<const LabelAccessible*>(child);
    if (!label)
        return -1;
    const std::vector<const TLabel*> labels = Labels();
    const auto found = std::find(labels.begin(), labels.end(), label->Label());
    if (found == labels.end())
        return -1;
    return static_cast<int>(widgets.size() + (found - labels.begin()));
}
