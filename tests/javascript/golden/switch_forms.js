class Picker {
    constructor(n) {
        this.choice = "none";
        const __tavro_switch_0 = n;
        if (__tavro_switch_0 === 1) {
            this.choice = "one";
        }
        else {
            this.choice = "many";
        }
    }

    describe() {
        const __tavro_switch_1 = this.choice;
        if (__tavro_switch_1 === "one") {
            return "single";
        }
        return "plural";
    }
}
function main() {
    let n = 2;
    const __tavro_switch_2 = n;
    if (__tavro_switch_2 === 1) {
        console.log("one");
    }
    else if (__tavro_switch_2 === 2) {
        const __tavro_switch_3 = (n * 10);
        if (__tavro_switch_3 === 20) {
            console.log("twenty");
        }
    }
    else {
        console.log("other");
    }
    const __tavro_switch_4 = n;
    if (true) {
        console.log("only default");
    }
    const __tavro_switch_5 = n;
    ;
    const __tavro_switch_6 = n;
    if (__tavro_switch_6 === 2) {
        ;
    }
    else if (__tavro_switch_6 === 3) {
        console.log("three");
    }
    console.log(new Picker(n).describe());
}

if (typeof main === "function") {
    main();
}