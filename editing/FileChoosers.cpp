#include "editing/FileChoosers.h"

#include <QFileDialog>

QString FileChoosers::askExportFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Сохранить как изоображение"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(
        {QStringLiteral("JPEG Изображение (*.jpg *.jpeg)"), QStringLiteral("All files (*.*)")});
    dialog.selectFile(QStringLiteral("Field.jpg"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

QString FileChoosers::askLogoFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Открыть изображения логотипа (435х435 точек)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("PNG Изображение (*.png)"));
    dialog.selectFile(QStringLiteral("LogoImage_435х435.png"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

namespace {

const QString kLayoutFilter = QStringLiteral("Схема Quorvane (*.qvfield)");

} // namespace

QString FileChoosers::askOpenLayout(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Открыть схему"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({kLayoutFilter, QStringLiteral("Все файлы (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

QString FileChoosers::askSaveLayout(QWidget* parent, const QString& suggestedPath) {
    QFileDialog dialog(parent, QStringLiteral("Сохранить схему"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(kLayoutFilter);
    dialog.setDefaultSuffix(QStringLiteral("qvfield"));
    dialog.selectFile(suggestedPath);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}
