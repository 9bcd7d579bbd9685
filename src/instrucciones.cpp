// SPDX-License-Identifier: MIT
#include "instrucciones.h"

#include <functional>

Tinstrucc* instrucc = nullptr;

namespace {
const QStringList kInstructions = {
    QStringLiteral("Instrucciones del Juego Tarquel:"),
    QString(),
    QStringLiteral("1.- Mueva la Barra (Raqueta) de Izquierda a Derecha con"),
    QStringLiteral("     las teclas Minúsculas \"g\"  y  \"h\"."),
    QStringLiteral("2.-Debe pegarle a la pelota y evitar que caiga."),
    QStringLiteral("3.- Por cada 3 golpes correctos su Raqueta se hará mas corta."),
    QStringLiteral("4.- Tiene 3 Vidas, mismas que podra incrementar  por cada 50 puntos que realice."),
    QStringLiteral("5.- Cuando su Raqueta ya no se reduzca mas la velocidad de la pelota se "),
    QStringLiteral("     incrementará en 5 hasta llegar a un máximo de 80."),
    QStringLiteral("6.- Para volver a jugar solo vaya a  [ Juego/Nuevo ]."),
    QStringLiteral("7.- Para Salir vaya a  [ Juego/Salir ]."),
    QStringLiteral("8.- Espero lo disfrute..."),
};
}  // namespace

Tinstrucc::Tinstrucc()
{
    SetBorderStyle(bsDialog);
    setWindowTitle(QStringLiteral("Instrucciones del Juego Tarquel"));
    SetClientSize(456, 255);
    SetPosition(poScreenCenter);

    Bevel1 = std::make_unique<TBevel>(this);
    Bevel1->SetBounds(8, 8, 441, 209);
    cerrar = std::make_unique<TButton>(this);
    cerrar->SetBounds(172, 224, 125, 25);
    cerrar->setText(QStringLiteral("Cerrar Instrucciones"));
    cerrar->setDefault(true);
    cerrar->SetModalResult(mrOk);
    cerrar->OnClick = std::bind_front(&Tinstrucc::cerrarClick, this);
    Memo1 = std::make_unique<TMemo>(this);
    Memo1->SetBounds(16, 16, 425, 193);
    Memo1->SetLines(kInstructions);
    // What a screen reader calls the text box when the focus comes to it.
    Memo1->setAccessibleName(QStringLiteral("Instrucciones"));
}

Tinstrucc::~Tinstrucc() = default;

void Tinstrucc::cerrarClick(TObject*)
{
    instrucc->Close();
}
