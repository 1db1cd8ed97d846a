namespace fadewise { void FilesPlaceholder() {} }
