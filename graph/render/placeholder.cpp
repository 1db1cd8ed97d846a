namespace fadewise { void RenderPlaceholder() {} }
