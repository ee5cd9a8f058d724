"""The end-to-end check groups, one module per feature of the program."""
