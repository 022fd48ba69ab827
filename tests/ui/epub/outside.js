window.outsideRan = true
