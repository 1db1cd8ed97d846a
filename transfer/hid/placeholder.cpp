namespace fadewise { void HidPlaceholder() {} }
