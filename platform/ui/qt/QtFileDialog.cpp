// The Qt back end's file dialog: Qt's own, in the window's language, with
// the request's filters and places.
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHash>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QUrl>

#include "QtImpl.h"
#include "QtText.h"

namespace ls::ui::qt {

namespace {

// A Windows filter text ("Name (*.a;*.b)|*.a;*.b|...|") as Qt's filters.
QStringList NameFilters(const std::string& filter) {
    QStringList parts = FromText(filter).split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        const qsizetype paren = name.lastIndexOf('(');
        if (paren > 0 && name.endsWith(')')) name = name.left(paren).trimmed();
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& p : patterns)
            if (p == "*.*") p = "*"; // every file, with or without a dot
        if (!name.isEmpty() && !patterns.isEmpty()) filters << name + " (" + patterns.join(' ') + ")";
    }
    return filters;
}

// A file dialog's entries as its views show them in the window's language:
// a place's folder under the place's name, a file's size and the time it was
// changed in the layer's locale (QLocale's default) rather than the system's,
// which Qt's file model takes.
class DialogEntries : public QIdentityProxyModel {
public:
    DialogEntries(const std::vector<FileDialogPlace>& places, QObject* parent) : QIdentityProxyModel(parent) {
        for (const FileDialogPlace& p : places) names_.insert(QDir::cleanPath(FromText(p.folder)), FromText(p.name));
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files) return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case kName: {
            const auto name = names_.constFind(files->filePath(source));
            if (name != names_.constEnd()) return *name;
            break;
        }
        case kSize:
            if (!files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
            break;
        case kChanged: return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default: break;
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    enum Column { kName = 0, kSize = 1, kChanged = 3 }; // the file model's columns
private:
    QHash<QString, QString> names_;
};

} // namespace

FileDialogResult QtBackend::FileDialog(const FileDialogRequest& request) {
    QWidget* owner = impl_->WidgetOf(request.owner);
    auto* made =
        new QFileDialog(owner ? owner->window() : nullptr, FromText(request.title), FromText(request.initialFolder));
    QFileDialog& dialog = *made;
    switch (request.kind) {
    case FileDialogRequest::kOpen:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode((request.flags & 0x1000) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        break;
    case FileDialogRequest::kSave:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case FileDialogRequest::kFolder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (request.kind != FileDialogRequest::kFolder) {
        const QStringList filters = NameFilters(request.filter);
        if (!filters.isEmpty()) dialog.setNameFilters(filters);
        dialog.setDefaultSuffix(FromText(request.defaultExtension));
        if (!request.fileName.empty()) dialog.selectFile(FromText(request.fileName));
    }
    // Qt's own dialog, in the window's language (a desktop's would speak the
    // system's): its side bar takes the places, its views name them.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!request.places.empty()) {
        QList<QUrl> urls = dialog.sidebarUrls();
        for (const FileDialogPlace& p : request.places) urls << QUrl::fromLocalFile(FromText(p.folder));
        dialog.setSidebarUrls(urls);
    }
    dialog.setProxyModel(new DialogEntries(request.places, &dialog));
    QStringList chosen;
    const bool accepted =
        impl_->Exec(made, [&chosen](QDialog& d) { chosen = static_cast<QFileDialog&>(d).selectedFiles(); });
    FileDialogResult result;
    if (accepted && !chosen.isEmpty()) {
        result.chosen = true;
        result.path = ToText(chosen.first());
    }
    return result;
}

} // namespace ls::ui::qt
