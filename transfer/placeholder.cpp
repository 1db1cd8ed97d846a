namespace fadewise { void TransferPlaceholder() {} }
