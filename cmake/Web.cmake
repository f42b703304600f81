# The browser build; filled in with the web backend.
