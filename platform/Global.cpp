// frame placeholder
