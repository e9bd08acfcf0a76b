function main() {
    console.log(7);
    console.log(123456789012345678901234567890);
    console.log(2.0);
    console.log(1e+16);
    console.log(0.0001);
    console.log(1e-05);
    console.log(1.5);
    console.log(null);
    console.log(true);
    console.log(false);
    console.log("it's \"quoted\" \\ back");
    console.log("single 'quote'");
    console.log("tab\tnew\nline\rcr\x01\x7f\x85");
    console.log("ünïcödé € \u200b \ue000 😀 \udbff\udfff \u2028 \xa0");
    let xs = [1, 2.5, "three"];
    let d = {["a"]: 1, [("b" + "c")]: 2};
    let e = {[1]: "one"};
    console.log(xs);
    console.log(d);
    console.log(e);
}

if (typeof main === "function") {
    main();
}