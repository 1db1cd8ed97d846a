namespace fadewise { void GraphPlaceholder() {} }
