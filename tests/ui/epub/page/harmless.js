window.harmless = true
