# CMAKE generated file: DO NOT EDIT!
# Timestamp file for custom commands dependencies management for morvane_fetch_autogen.
